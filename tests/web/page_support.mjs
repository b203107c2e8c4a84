// What the page's tests and its measurements share: the site served on 127.0.0.1, Chromium
// under puppeteer-core, the native headless runner's picture, and the page's picture.
// Environment: TOLVA_SITE (the built site), TOLVA_NATIVE (the native build), PUPPETEER (the
// puppeteer-core module), CHROMIUM (the browser).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

export const site = process.env.TOLVA_SITE;
export const native = process.env.TOLVA_NATIVE;
const source = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const { default: puppeteer } = await import(process.env.PUPPETEER);

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };

// The site (or another built site, `dir`), and the test folder (its scripts) under /tests/, on
// 127.0.0.1.
export function serve(dir = site) {
  const server = http.createServer((request, response) => {
    const url = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const tests = url.startsWith('/tests/');
    const root = tests ? path.join(source, 'tests') : dir;
    const file = path.normalize(path.join(root, tests ? url.slice('/tests'.length) : url === '/' ? 'index.html' : url));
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
export function native_picture(commands) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tolva-web-native-'));
  fs.cpSync(path.join(native, 'install-tree'), path.join(work, 'c'), { recursive: true });
  fs.writeFileSync(path.join(work, 'script'), commands.join('\n') + '\nscreenshot picture.pbm\n');
  execFileSync(path.join(native, 'tolva'), ['--headless', '--no-config', '--root', 'c', '--script', 'script'], { cwd: work });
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
export function noon_clock() {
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

export async function page_picture(page) {
  return page.evaluate(() => (window.Module && Module.calledRun && !tolvaPage.off ? tolvaPage.picture() : ''));
}

export async function wait_for_picture(page, expected, what, timeout_ms = 30000, poll_ms = 50) {
  const start = Date.now();
  let seen = '';
  while (Date.now() - start < timeout_ms) {
    seen = await page_picture(page);
    if (seen === expected) return Date.now() - start;
    await new Promise((resolve) => setTimeout(resolve, poll_ms));
  }
  const differs = [...expected].findIndex((c, i) => c !== seen[i]);
  assert.fail(`${what}: the page's picture differs from the headless runner's (first at character ${differs})`);
}

// Where the canvas shows other ink than the machine's picture: the box round every such pixel,
// or null. Only the pointer, which the picture leaves out, may differ.
export async function canvas_differences(page) {
  return page.evaluate(async () => {
    const ink = await tolvaPage.picture();
    const [width, height] = ink.split(' ').map(Number);
    const bits = ink.slice(ink.indexOf(' ', ink.indexOf(' ') + 1) + 1);
    const canvas = document.getElementById('screen');
    if (canvas.width !== width || canvas.height !== height) return { x: 0, y: 0, w: width, h: height };
    const shown = canvas.getContext('2d').getImageData(0, 0, width, height).data;
    let box = null;
    for (let y = 0; y < height; y++)
      for (let x = 0; x < width; x++) {
        const i = 4 * (y * width + x);
        const lit = shown[i] || shown[i + 1] || shown[i + 2] ? '1' : '0';
        if (lit === bits[y * width + x]) continue;
        if (!box) box = { left: x, top: y, right: x, bottom: y };
        box.left = Math.min(box.left, x);
        box.right = Math.max(box.right, x);
        box.top = Math.min(box.top, y);
        box.bottom = Math.max(box.bottom, y);
      }
    return box && { x: box.left, y: box.top, w: box.right - box.left + 1, h: box.bottom - box.top + 1 };
  });
}

// Types as a user does on a US keyboard, with Shift held for the characters that need it (the
// page reads the physical key and the modifiers, not the character).
export async function type_on_us_keys(page, text) {
  for (const c of text) {
    const shifted = /[A-Z~!@#$%^&*()_+{}|:"<>?]/.test(c);
    if (shifted) await page.keyboard.down('Shift');
    await page.keyboard.press(c);
    if (shifted) await page.keyboard.up('Shift');
  }
}

// The canvas point of a 640x200 position.
export async function canvas_point(page, x, y) {
  const box = await (await page.$('#screen')).boundingBox();
  return { x: box.x + ((x + 0.5) * box.width) / 640, y: box.y + ((y + 0.5) * box.height) / 200 };
}

// Chromium as the machine's checks run it: headless, no network of its own, a fresh profile
// (removed by close_browser), the sandbox off only as root, where it cannot start otherwise.
export async function launch_browser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tolva-web-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])],
  });
  browser.tolva_profile = profile;
  return browser;
}

export async function close_browser(browser) {
  if (!browser) return;
  await browser.close();
  fs.rmSync(browser.tolva_profile, { recursive: true, force: true });
}

// A page of the site with the browser's clock at noon.
export async function open_page(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 960, height: 800 });
  await page.evaluateOnNewDocument(noon_clock);
  page.on('pageerror', (error) => console.error('page error:', error.message));
  await page.goto(url);
  return page;
}
