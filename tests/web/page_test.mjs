// The page in headless Chromium, against the headless runner of the native build on the same
// installation: the first menu, keys, a click, a help page, drive C: kept over a reload and put
// back by its control (on tolva.js, the build every visit loads), and scenario scripts played in
// the page (on tolva-script.js, the build with the headless runner).
//   node --test tests/web/page_test.mjs   (environment: TOLVA_SITE, TOLVA_NATIVE, PUPPETEER, CHROMIUM)
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import {
  canvas_differences, canvas_point, close_browser, launch_browser, native_picture, noon_clock, open_page, serve, type_on_us_keys,
  wait_for_picture,
} from './page_support.mjs';

describe('the desktop in a web page', () => {
  let server, browser, base;
  const menu = native_picture(['idle', 'idle']);

  before(async () => {
    server = await serve();
    base = `http://127.0.0.1:${server.address().port}/`;
    browser = await launch_browser();
  });
  after(async () => {
    await close_browser(browser);
    server?.close();
  });

  const open = (query = '') => open_page(browser, base + query);

  // The canvas is drawn in changed rectangles, so after each step it must still show the
  // whole picture, the pointer (an arrow of 11 x 16 pixels) apart.
  const shows_the_picture = async (page, what) => {
    const box = await canvas_differences(page);
    assert.ok(!box || (box.w <= 11 && box.h <= 16), `${what}: the canvas differs from the picture in ${JSON.stringify(box)}`);
  };

  // The machine's code a visit fetched: a visit without a script runs the build that every user
  // loads, which links no headless runner; a script plays on the build that does.
  const code_fetched = (page) => page.evaluate(() =>
    performance.getEntriesByType('resource').map((entry) => new URL(entry.name).pathname.slice(1))
      .filter((name) => /\.(js|wasm)$/.test(name) && name !== 'page.js').sort());

  it('shows the first menu, follows keys, a click and the help keys as the headless runner does', async () => {
    const page = await open();
    await wait_for_picture(page, menu, 'first menu');
    assert.deepEqual(await code_fetched(page), ['tolva.js', 'tolva.wasm']);
    await shows_the_picture(page, 'first menu');
    await page.keyboard.press('ArrowRight');
    await wait_for_picture(page, native_picture(['idle', 'idle', 'key Right']), 'after Right', 5000);
    await page.keyboard.press('ArrowDown');
    await wait_for_picture(page, native_picture(['idle', 'idle', 'key Right', 'key Down']), 'after Down', 5000);
    await shows_the_picture(page, 'after Down');
    const icon = await canvas_point(page, 100, 40);
    await page.mouse.click(icon.x, icon.y);
    await wait_for_picture(page, native_picture(['idle', 'idle', 'key Right', 'key Down', 'click 100 40']),
      'after a click on an icon', 5000);
    await shows_the_picture(page, 'after a click');
    await page.keyboard.press('KeyH');
    await page.keyboard.press('Digit1');
    await wait_for_picture(page,
      native_picture(['idle', 'idle', 'key Right', 'key Down', 'click 100 40', 'key H', 'key 1']), 'help page', 5000);
    await shows_the_picture(page, 'help page');
    await page.close();
  });

  // A server that does not call the code application/wasm, or a browser without streaming
  // compilation: the page compiles the bytes instead.
  it('starts where the code cannot be compiled as it comes', async () => {
    for (const hide of [
      () => { WebAssembly.compileStreaming = () => Promise.reject(new TypeError('not application/wasm')); },
      () => { delete WebAssembly.compileStreaming; },
    ]) {
      const page = await browser.newPage();
      await page.evaluateOnNewDocument(noon_clock);
      await page.evaluateOnNewDocument(hide);
      const page_errors = [];
      page.on('pageerror', (error) => page_errors.push(error.message));
      await page.goto(base);
      await wait_for_picture(page, menu, 'first menu');
      assert.deepEqual(page_errors, []);
      await page.close();
    }
  });

  it('takes a click or a touch on "Press any key" as the key', async () => {
    const page = await open();
    await wait_for_picture(page, menu, 'first menu');
    const prompt = ['idle', 'idle', 'key Enter', 'idle'];
    await page.keyboard.press('Enter');  // the first item: the DOS prompt
    await wait_for_picture(page, native_picture(prompt), 'the DOS prompt', 10000);
    const pause = async () => {
      await type_on_us_keys(page, 'pause');
      await page.keyboard.press('Enter');
    };
    const asked = [...prompt, 'type pause', 'key Enter'];
    await pause();
    await wait_for_picture(page, native_picture(asked), 'Press any key', 10000);
    const middle = await canvas_point(page, 320, 100);
    await page.mouse.click(middle.x, middle.y);
    const answered = [...asked, 'key Space'];
    await wait_for_picture(page, native_picture(answered), 'after a click', 10000);
    // A click where nothing asks for a key types nothing.
    await page.mouse.click(middle.x, middle.y);
    await pause();
    const asked_again = [...answered, 'type pause', 'key Enter'];
    await wait_for_picture(page, native_picture(asked_again), 'Press any key again', 10000);
    await page.touchscreen.tap(middle.x, middle.y);
    await wait_for_picture(page, native_picture([...asked_again, 'key Space']), 'after a touch', 10000);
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

  it('starts on the installation and says so where the browser cannot open drive C:\'s store', async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 960, height: 800 });
    await page.evaluateOnNewDocument(noon_clock);
    await page.evaluateOnNewDocument(() => {
      IDBFactory.prototype.open = () => {
        throw new DOMException('no storage here', 'SecurityError');
      };
    });
    await page.goto(base);
    await wait_for_picture(page, menu, 'first menu without storage');
    assert.match(await page.$eval('#status', (status) => status.textContent),
      /^Drive C: cannot be kept in this browser: .*no storage here/);
    await context.close();
  });

  // Each of these waits for keys in a different place, so each passes through the page's yield
  // on a different stack: the desktop's menu, a program started from it and the DOS prompt it
  // runs, the prompt after leaving the desktop, and the icon editor.
  for (const script of ['scenarios/desktop/menu_keys.tolva', 'scenarios/desktop/help_pages.tolva',
                        'scenarios/desktop/launch_cycle.tolva', 'scenarios/desktop/leave_for_dos.tolva',
                        'scenarios/iconedit/walk_through.tolva']) {
    it(`plays the script ${script}`, async () => {
      const page = await open('?script=tests/' + script);
      await page.waitForFunction(() => tolvaPage.scriptResult !== undefined, { timeout: 60000 });
      const result = await page.evaluate(() => tolvaPage.scriptResult);
      assert.equal(result.status, 0, result.messages);
      assert.deepEqual((await code_fetched(page)).filter((name) => name.startsWith('tolva-script')),
        ['tolva-script.js', 'tolva-script.wasm']);
      await page.close();
    });
  }

  it('plays a script chosen in the file input', async () => {
    const page = await open();
    const input = await page.$('#script-file');
    await Promise.all([page.waitForNavigation(), input.uploadFile(fileURLToPath(new URL('host_program.tolva', import.meta.url)))]);
    await page.waitForFunction(() => tolvaPage.scriptResult !== undefined, { timeout: 60000 });
    const result = await page.evaluate(() => tolvaPage.scriptResult);
    assert.equal(result.status, 0, result.messages);
    await page.close();
  });

  it('reports a script that cannot be read', async () => {
    const page = await open('?script=tests/scenarios/cli/bad_line.txt');
    await page.waitForFunction(() => tolvaPage.scriptResult !== undefined, { timeout: 60000 });
    const result = await page.evaluate(() => tolvaPage.scriptResult);
    assert.equal(result.status, 2);
    assert.match(result.messages, /^script:3: duration must end in ms or s/);
    await page.close();
  });
});
