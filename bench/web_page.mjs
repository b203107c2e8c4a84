// Figures of the web page (make bench-web): the size of what a visit loads as a server sends
// it (gzip; the script build apart), the time from navigation to the first menu in headless
// Chromium (first visit, which copies the installation into IndexedDB, and later visits, median
// of 10 each: from before the new tab opens, and from the navigation's start) beside the native
// `tolva --headless` start to the same picture (median of 10), and the CPU of all of Chromium's
// processes while the page waits at the menu for 30 s, and how often it wakes.
// Each figure is printed with its ratio to the goal, to js-dos 8 as issue 25 measured it (a
// recorded figure: nothing of it is installed or run here) and, for the first menu, to the
// native start of the same run.
//
// Options (make bench-web BENCH_WEB_OPTIONS="..."):
//   --baseline-site=DIR   a second site (`make web` of another commit, its build-web/site
//                         copied aside), measured in turn with this one, visit by visit in
//                         alternating order, with the ratio of this site to it; DIR is taken
//                         from the source folder. Its first menu must be this build's.
//   --loads=N             visits of each kind for each site (10)
//   --goal-kib=K          the site's goal with gzip (300 KiB)
//   --js-dos-kib=K        js-dos 8's transferred size with gzip as measured (660 KiB)
//   --js-dos-ms=MS        js-dos 8's first picture as measured (345 ms)
//   --goal-share=F        the first menu's goal as a share of js-dos 8's first picture (0.5)
// Environment as tests/web/page_support.mjs; WEB_IDLE_SECONDS changes the 30 s.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import { close_browser, launch_browser, native, native_picture, open_page, serve, site, wait_for_picture } from '../tests/web/page_support.mjs';

const defaults = { 'baseline-site': '', loads: '10', 'goal-kib': '300', 'js-dos-kib': '660', 'js-dos-ms': '345', 'goal-share': '0.5' };
const options = { ...defaults };
for (const argument of process.argv.slice(2)) {
  const [, name, value] = argument.match(/^--([a-z-]+)=(.*)$/) || [];
  if (!(name in defaults) || (name !== 'baseline-site' && !(Number(value) > 0))) {
    console.error(`web_page.mjs: unknown option or bad value: ${argument}`);
    process.exit(2);
  }
  options[name] = value;
}
const loads = Math.max(1, Math.round(Number(options.loads)));
const goal_kib = Number(options['goal-kib']);
const js_dos_kib = Number(options['js-dos-kib']);
const js_dos_ms = Number(options['js-dos-ms']);
const goal_ms = Number(options['goal-share']) * js_dos_ms;
const baseline = options['baseline-site'] && path.resolve(options['baseline-site']);
if (baseline && !fs.existsSync(path.join(baseline, 'index.html'))) {
  console.error(`web_page.mjs: --baseline-site=${options['baseline-site']} holds no index.html`);
  process.exit(2);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ratio = (value, to) => `${(value / to).toFixed(2)}x`;

// The site as a server sends it, each file compressed with gzip: what a visit loads, that is
// every file but the script build (tolva-script.*, which the page loads in place of tolva.* only
// to play a script), and the script build apart.
const script_build = (name) => name.startsWith('tolva-script.');
function size_kib(dir, which = (name) => !script_build(name)) {
  let raw = 0;
  let gzipped = 0;
  for (const name of fs.readdirSync(dir).filter(which)) {
    const bytes = fs.readFileSync(path.join(dir, name));
    raw += bytes.length;
    gzipped += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  return { raw: raw / 1024, gzipped: gzipped / 1024 };
}
const size = size_kib(site);
console.log(`site as a visit loads it: ${size.raw.toFixed(0)} KiB, ${size.gzipped.toFixed(0)} KiB with gzip: ` +
  `${ratio(size.gzipped, goal_kib)} the goal (${goal_kib} KiB), ${ratio(size.gzipped, js_dos_kib)} js-dos 8 (${js_dos_kib} KiB as measured)`);
const scripts = size_kib(site, script_build);
if (scripts.raw > 0) {
  console.log(`the script build (tolva-script.*, in place of tolva.* when a script plays): ` +
    `${scripts.raw.toFixed(0)} KiB, ${scripts.gzipped.toFixed(0)} KiB with gzip`);
}
if (baseline) {
  const before = size_kib(baseline);
  console.log(`baseline site ${baseline}: ${before.raw.toFixed(0)} KiB, ${before.gzipped.toFixed(0)} KiB with gzip: ` +
    `this site ${ratio(size.gzipped, before.gzipped)} the baseline's`);
}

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
const native_median = median(native_ms);
console.log(`native headless start to the first menu: median ${native_median.toFixed(1)} ms`);

// Each site on a server of its own, so each has its own origin and storage.
const sites = [{ name: 'page', dir: site }];
if (baseline) sites.push({ name: 'baseline page', dir: baseline });
for (const s of sites) {
  s.server = await serve(s.dir);
  s.url = `http://127.0.0.1:${s.server.address().port}/`;
  s.first = [];
  s.again = [];
  s.before_navigation = { first: [], again: [] };
}
const browser = await launch_browser();
try {
  async function to_menu(context, s) {
    const start = Date.now();
    const page = await open_page(context, s.url);
    await wait_for_picture(page, menu, `${s.name}, first menu`, 60000, 10);
    const ms = Date.now() - start;
    // The new tab takes its time before the navigation starts; the page's part is the rest.
    const before_navigation = (await page.evaluate(() => performance.timeOrigin)) - start;
    return { page, ms, before_navigation };
  }
  // A first visit in a fresh profile, then a later one; the sites take turns, first in turn.
  for (let i = 0; i < loads; i++) {
    for (const s of i % 2 ? [...sites].reverse() : sites) {
      const context = await browser.createBrowserContext();
      const visit = await to_menu(context, s);
      s.first.push(visit.ms);
      s.before_navigation.first.push(visit.before_navigation);
      await visit.page.evaluate(() => tolvaPage.flushed());
      await visit.page.close();
      const second = await to_menu(context, s);
      s.again.push(second.ms);
      s.before_navigation.again.push(second.before_navigation);
      await context.close();
    }
  }
  // The same visits from the navigation's start (the page's own part): the new tab's time
  // before it is mostly the benchmark's own driving of the browser (a target made and attached,
  // the viewport and the clock set, each a round trip), which a click on a link does not pay.
  for (const s of sites) {
    for (const kind of ['first', 'again']) {
      s[kind + '_from_navigation'] = s[kind].map((ms, i) => ms - s.before_navigation[kind][i]);
    }
  }
  const page = sites[0];
  const against_goal = (ms) => `${ratio(ms, goal_ms)} the goal (${+goal_ms.toFixed(1)} ms, ${options['goal-share']} of js-dos 8), ` +
    `${ratio(ms, js_dos_ms)} js-dos 8 (${js_dos_ms} ms as measured), ${ratio(ms, native_median)} the native start`;
  for (const [what, kind] of [['first visit', 'first'], ['later visits', 'again']]) {
    const ms = median(page[kind]);
    console.log(`page, navigation to the first menu, ${what}: median ${ms} ms: ${against_goal(ms)}; of it median ` +
      `${median(page.before_navigation[kind]).toFixed(0)} ms the new tab before the navigation starts`);
    const own = median(page[kind + '_from_navigation']);
    console.log(`page, from the navigation's start to the first menu, ${what}: median ${own.toFixed(0)} ms: ${against_goal(own)}`);
  }
  if (baseline) {
    const before = sites[1];
    for (const [what, suffix] of [['navigation to the first menu', ''], ["from the navigation's start", '_from_navigation']]) {
      const [first, again] = [median(page['first' + suffix]), median(page['again' + suffix])];
      const [was_first, was_again] = [median(before['first' + suffix]), median(before['again' + suffix])];
      console.log(`baseline page, ${what}: first visit median ${was_first.toFixed(0)} ms, later visits median ` +
        `${was_again.toFixed(0)} ms; this page ${ratio(first, was_first)} and ${ratio(again, was_again)} the baseline's`);
    }
  }

  // CPU of every Chromium process (the browser, its renderers, GPU and utility processes).
  const seconds = Number(process.env.WEB_IDLE_SECONDS || 30);
  const waiting = (await to_menu(browser, page)).page;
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
  const wakes = () => waiting.evaluate(() => {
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
  await waiting.goto('about:blank');
  const blank_cpu = await cpu_percent();
  const against_blank = Number(blank_cpu) > 0 ? `; the page waiting ${ratio(Number(idle_cpu), Number(blank_cpu))} that` : '';
  console.log(`the same browser with a blank page: ${blank_cpu} % of one core${against_blank}`);
  await waiting.close();
} finally {
  await close_browser(browser);
  for (const s of sites) s.server.close();
}
