// The page in headless Chromium, against the headless runner of the native build on the same
// installation: the first menu, keys, a click, a help page, drive C: kept over a reload and put
// back by its control, and scenario scripts played in the page.
//   node --test tests/web/page_test.mjs   (environment: TOLVA_SITE, TOLVA_NATIVE, PUPPETEER, CHROMIUM)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';

const site = process.env.TOLVA_SITE;
const native = process.env.TOLVA_NATIVE;
const source = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const { default: puppeteer } = await import(process.env.PUPPETEER);

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };

// The site, and the scenario scripts under /scenarios/, on 127.0.0.1.
function serve() {
  const server = http.createServer((request, response) => {
    const url = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const root = url.startsWith('/scenarios/') ? path.join(source, 'tests') : site;
    const file = path.normalize(path.join(root, url === '/' ? 'index.html' : url));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The picture the native headless runner shows after `commands`, as "W H " and 0/1 a pixel.
function native_picture(commands) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tolva-web-native-'));
  fs.cpSync(path.join(native, 'install-tree'), path.join(work, 'c'), { recursive: true });
  fs.writeFileSync(path.join(work, 'script'), commands.join('\n') + '\nscreenshot picture.pbm\n');
  execFileSync(path.join(native, 'tolva'), ['--headless', '--root', 'c', '--script', 'script'], { cwd: work });
  const pbm = fs.readFileSync(path.join(work, 'picture.pbm'));
  fs.rmSync(work, { recursive: true, force: true });
  // P4: "P4\nW H\n" and rows of bits, 1 black (no ink).
  const header = pbm.toString('latin1').match(/^P4\s+(\d+)\s+(\d+)\s/);
  const [width, height] = [Number(header[1]), Number(header[2])];
  const row_bytes = Math.ceil(width / 8);
  let text = width + ' ' + height + ' ';
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++)
      text += (pbm[header[0].length + y * row_bytes + (x >> 3)] >> (7 - (x & 7))) & 1 ? '0' : '1';
  return text;
}

// The browser's local time starts at 12:00:00 today, as the headless runner's clock does.
function noon_clock() {
  const RealDate = Date;
  const noon = new RealDate();
  noon.setHours(12, 0, 0, 0);
  const offset = noon.getTime() - RealDate.now();
  class NoonDate extends RealDate {
    constructor(...args) {
      if (args.length === 0) super(RealDate.now() + offset);
      else super(...args);
    }
    static now() {
      return RealDate.now() + offset;
    }
  }
  window.Date = NoonDate;
}

async function page_picture(page) {
  return page.evaluate(() => (window.Module && Module.calledRun && !tolvaPage.off ? tolvaPage.picture() : ''));
}

async function wait_for_picture(page, expected, what, timeout_ms = 30000) {
  const start = Date.now();
  let seen = '';
  while (Date.now() - start < timeout_ms) {
    seen = await page_picture(page);
    if (seen === expected) return Date.now() - start;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const differs = [...expected].findIndex((c, i) => c !== seen[i]);
  assert.fail(`${what}: the page's picture differs from the headless runner's (first at character ${differs})`);
}

// Types as a user does on a US keyboard, with Shift held for the characters that need it (the
// page reads the physical key and the modifiers, not the character).
async function type_on_us_keys(page, text) {
  for (const c of text) {
    const shifted = /[A-Z~!@#$%^&*()_+{}|:"<>?]/.test(c);
    if (shifted) await page.keyboard.down('Shift');
    await page.keyboard.press(c);
    if (shifted) await page.keyboard.up('Shift');
  }
}

// The canvas point of a 640x200 position.
async function canvas_point(page, x, y) {
  const box = await (await page.$('#screen')).boundingBox();
  return { x: box.x + ((x + 0.5) * box.width) / 640, y: box.y + ((y + 0.5) * box.height) / 200 };
}

describe('the desktop in a web page', () => {
  let server, browser, base, profile;
  const menu = native_picture(['idle', 'idle']);

  before(async () => {
    server = await serve();
    base = `http://127.0.0.1:${server.address().port}/`;
    profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tolva-web-chromium-'));
    browser = await puppeteer.launch({
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
      headless: true,
      userDataDir: profile,
      args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])],
    });
  });
  after(async () => {
    await browser?.close();
    server?.close();
    fs.rmSync(profile, { recursive: true, force: true });
  });

  async function open(query = '') {
    const page = await browser.newPage();
    await page.setViewport({ width: 960, height: 800 });
    await page.evaluateOnNewDocument(noon_clock);
    page.on('pageerror', (error) => console.error('page error:', error.message));
    await page.goto(base + query);
    return page;
  }

  it('shows the first menu, follows keys, a click and the help keys as the headless runner does', async () => {
    const page = await open();
    await wait_for_picture(page, menu, 'first menu');
    await page.keyboard.press('ArrowRight');
    await wait_for_picture(page, native_picture(['idle', 'idle', 'key Right']), 'after Right', 5000);
    await page.keyboard.press('ArrowDown');
    await wait_for_picture(page, native_picture(['idle', 'idle', 'key Right', 'key Down']), 'after Down', 5000);
    const icon = await canvas_point(page, 100, 40);
    await page.mouse.click(icon.x, icon.y);
    await wait_for_picture(page, native_picture(['idle', 'idle', 'key Right', 'key Down', 'click 100 40']),
      'after a click on an icon', 5000);
    await page.keyboard.press('KeyH');
    await page.keyboard.press('Digit1');
    await wait_for_picture(page,
      native_picture(['idle', 'idle', 'key Right', 'key Down', 'click 100 40', 'key H', 'key 1']), 'help page', 5000);
    await page.close();
  });

  it('keeps a record saved in the record editor over a reload, and puts the installation back when asked', async () => {
    const page = await open();
    await wait_for_picture(page, menu, 'first menu');
    const record = () => page.evaluate(() => {
      try {
        return new TextDecoder().decode(Module.FS.readFile('/data/c/TOLVACGA/PLF/SYSINFO.PLF'));
      } catch (e) {
        return null;
      }
    });
    const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
    assert.doesNotMatch(await record(), /kept in the browser/);
    // The DOS prompt item, the record editor from there, and a new description saved.
    await page.keyboard.press('Enter');
    await pause(500);
    await type_on_us_keys(page, '\\tolvacga\\entryedt');
    await page.keyboard.press('Enter');
    await pause(500);
    for (const step of ['l', 'sysinfo\n', 'e', 'kept in the browser\n', '\n', '\n', '\n', '1', '\n', '\n', '\n', 's', 'y']) {
      for (const c of step) await page.keyboard.press(c === '\n' ? 'Enter' : c);
      await pause(150);
    }
    for (let i = 0; i < 100 && !/kept in the browser/.test(await record()); i++) await pause(50);
    assert.match(await record(), /"kept in the browser"/);
    await page.evaluate(() => tolvaPage.flushed());
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.calledRun);
    assert.match(await record(), /"kept in the browser"/);
    await wait_for_picture(page, menu, 'first menu after the reload');

    page.on('dialog', (dialog) => dialog.accept());
    await Promise.all([page.waitForNavigation(), page.click('#reset-drive')]);
    await page.waitForFunction(() => window.Module && Module.calledRun);
    assert.doesNotMatch(await record(), /kept in the browser/);
    await wait_for_picture(page, menu, 'first menu after the reset');
    await page.close();
  });

  for (const script of ['desktop/menu_keys.tolva', 'desktop/help_pages.tolva']) {
    it(`plays the scenario ${script}`, async () => {
      const page = await open('?script=scenarios/' + script);
      await page.waitForFunction(() => tolvaPage.scriptResult !== undefined, { timeout: 60000 });
      const result = await page.evaluate(() => tolvaPage.scriptResult);
      assert.equal(result.status, 0, result.messages);
      await page.close();
    });
  }

  it('reports a script that cannot be read', async () => {
    const page = await open('?script=scenarios/cli/bad_line.txt');
    await page.waitForFunction(() => tolvaPage.scriptResult !== undefined, { timeout: 60000 });
    const result = await page.evaluate(() => tolvaPage.scriptResult);
    assert.equal(result.status, 2);
    assert.match(result.messages, /^script:3: duration must end in ms or s/);
    await page.close();
  });
});
