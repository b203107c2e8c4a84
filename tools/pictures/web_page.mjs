// make pictures: the web page in headless Chromium once it shows the desktop's first menu, as
// tools/pictures/web_page.png.
//   tools/with_browser.sh NATIVE_BUILD WEB_BUILD tools/pictures/web_page.mjs
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { close_browser, launch_browser, native_picture, open_page, serve, wait_for_picture } from '../../tests/web/page_support.mjs';

const out = path.join(path.dirname(fileURLToPath(import.meta.url)), 'web_page.png');
const server = await serve();
const browser = await launch_browser();
try {
  const page = await open_page(browser, `http://127.0.0.1:${server.address().port}/`);
  await wait_for_picture(page, native_picture(['idle', 'idle']), 'first menu');
  await page.screenshot({ path: out });
  console.log(out);
} finally {
  await close_browser(browser);
  server.close();
}
