// Figures of the web page (make bench-web): the site's size as a server sends it (gzip), the
// time from navigation to the first menu in headless Chromium (first visit, which copies the
// installation into IndexedDB, and later visits, median of 10 each) beside the native
// `tolva --headless` start to the same picture (median of 10), and the CPU of all of
// Chromium's processes while the page waits at the menu for 30 s, and how often it wakes.
// Environment as tests/web/page_support.mjs; WEB_IDLE_SECONDS changes the 30 s.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import { close_browser, launch_browser, native, native_picture, open_page, serve, site, wait_for_picture } from '../tests/web/page_support.mjs';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const loads = 10;

// The site as a server sends it: each file compressed with gzip.
let raw = 0;
let gzipped = 0;
for (const name of fs.readdirSync(site)) {
  const bytes = fs.readFileSync(path.join(site, name));
  raw += bytes.length;
  gzipped += zlib.gzipSync(bytes, { level: 9 }).length;
}
console.log(`site: ${(raw / 1024).toFixed(0)} KiB, ${(gzipped / 1024).toFixed(0)} KiB with gzip`);

// The native start to the same picture: the whole process, drive C: copied beforehand.
const menu = native_picture(['idle', 'idle']);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tolva-web-bench-'));
fs.writeFileSync(path.join(work, 'script'), 'idle\nidle\n');
const native_ms = [];
for (let i = 0; i < loads; i++) {
  fs.rmSync(path.join(work, 'c'), { recursive: true, force: true });
  fs.cpSync(path.join(native, 'install-tree'), path.join(work, 'c'), { recursive: true });
  const start = process.hrtime.bigint();
  execFileSync(path.join(native, 'tolva'), ['--headless', '--no-config', '--root', 'c', '--script', 'script'], { cwd: work });
  native_ms.push(Number(process.hrtime.bigint() - start) / 1e6);
}
fs.rmSync(work, { recursive: true, force: true });
console.log(`native headless start to the first menu: median ${median(native_ms).toFixed(0)} ms`);

const server = await serve();
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await launch_browser();
try {
  async function to_menu(context) {
    const start = Date.now();
    const page = await open_page(context, url);
    await wait_for_picture(page, menu, 'first menu', 60000, 10);
    return { page, ms: Date.now() - start };
  }
  const first = [];
  const again = [];
  for (let i = 0; i < loads; i++) {
    const context = await browser.createBrowserContext();
    const visit = await to_menu(context);
    first.push(visit.ms);
    await visit.page.evaluate(() => tolvaPage.flushed());
    await visit.page.close();
    const second = await to_menu(context);
    again.push(second.ms);
    await context.close();
  }
  console.log(`page, navigation to the first menu: first visit median ${median(first)} ms, later visits median ${median(again)} ms`);

  // CPU of every Chromium process (the browser, its renderers, GPU and utility processes).
  const seconds = Number(process.env.WEB_IDLE_SECONDS || 30);
  const page = (await to_menu(browser)).page;
  const tick = Number(execFileSync('getconf', ['CLK_TCK']).toString());
  const cpu_ticks = () => {
    const root = browser.process().pid;
    const parents = new Map();
    const used = new Map();
    for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
      try {
        const stat = fs.readFileSync(`/proc/${pid}/stat`, 'latin1');
        const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        parents.set(Number(pid), Number(fields[1]));
        used.set(Number(pid), Number(fields[11]) + Number(fields[12]));
      } catch (e) {
        // gone meanwhile
      }
    }
    const tree = new Map();
    for (const [pid, ticks] of used) {
      for (let p = pid; p > 1; p = parents.get(p) || 0) {
        if (p === root) {
          tree.set(pid, ticks);
          break;
        }
      }
    }
    return tree;
  };
  // The earlier pages' processes have ended by now; one that starts meanwhile counts whole.
  // `during` is called at the start and the end of the measured time.
  const cpu_percent = async (during = async () => {}) => {
    await new Promise((resolve) => setTimeout(resolve, 3000));
    await during();
    const before = cpu_ticks();
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    let ticks = 0;
    for (const [pid, now] of cpu_ticks()) ticks += now - (before.get(pid) || 0);
    await during();
    return ((100 * ticks) / tick / seconds).toFixed(2);
  };
  // The machine's sleeps in the page, each one wake-up of it, counted from here on.
  const wakes = () => page.evaluate(() => {
    if (!window.tolvaWakes) {
      const wait = tolvaPage.wait;
      window.tolvaWakes = { count: 0 };
      tolvaPage.wait = (ms) => {
        window.tolvaWakes.count++;
        return wait(ms);
      };
    }
    return window.tolvaWakes.count;
  });
  const counted = [];
  const idle_cpu = await cpu_percent(async () => counted.push(await wakes()));
  const wakes_per_second = (counted[1] - counted[0]) / seconds;
  console.log(`page waiting at the menu: ${idle_cpu} % of one core over ${seconds} s (all of Chromium's processes), ` +
    `${wakes_per_second.toFixed(1)} wake-ups a second`);
  await page.goto('about:blank');
  console.log(`the same browser with a blank page: ${await cpu_percent()} % of one core`);
  await page.close();
} finally {
  await close_browser(browser);
  server.close();
}
