#!/usr/bin/env python3
# The hand-off to DOSBox as a user meets it, under Xvfb: from Enter on the installation's DOS item
# to DOSBox's window shown, and from DOSBox's window gone to the desktop's menu shown again; the
# item's batch file runs C:\DOS\HELLO.COM straight (DOSBox's defaults), then through a DOS link
# (cycles=max). HELLO.COM is given a tail, so it ends at once. Needs Xvfb, xdotool and dosbox.
#
#   bench/dosbox_handoff.py [--tolva=build-bench/tolva] [--runs=10]
import os, shutil, statistics, subprocess, sys, tempfile, time

args = dict(a[2:].split('=', 1) for a in sys.argv[1:] if a.startswith('--') and '=' in a)
tolva = os.path.abspath(args.get('tolva', 'build-bench/tolva'))
tree = os.path.join(os.path.dirname(tolva), 'install-tree')
runs = int(args.get('runs', '10'))
work = tempfile.mkdtemp(prefix='tolva-handoff-')
env = dict(os.environ, DISPLAY=':77', SDL_AUDIODRIVER='dummy', XDG_CONFIG_HOME=os.path.join(work, 'cfg'))
item = 'A DOS program, run in DOSBox'


def dosbox_window():
  r = subprocess.run(['xdotool', 'search', '--onlyvisible', '--name', 'DOSBox'], capture_output=True, text=True,
                     env=env)
  return r.stdout.split()


def wait_file(path):
  while not os.path.exists(path):
    time.sleep(0.002)


def cycle(link):
  c = os.path.join(work, 'c')
  shutil.rmtree(c, ignore_errors=True)
  shutil.copytree(tree, c)
  run = b'hellol' if link else b'hello x'
  open(os.path.join(c, 'DOS', 'GREET.BAT'), 'wb').write(b'@echo off\r\n' + run + b'\r\n')
  open(os.path.join(c, 'DOS', 'HELLOL.EXE'), 'wb').write(b'TOLVA-DOSBOX C:\\DOS\\HELLO.COM x\r\ncycles=max\r\n')
  ready, back = os.path.join(work, 'ready.txt'), os.path.join(work, 'back.txt')
  for f in (ready, back):
    if os.path.exists(f):
      os.remove(f)
  p = subprocess.Popen([tolva, '--headless', '--root', c, '--script', '-'], stdin=subprocess.PIPE, env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, text=True)

  def say(line):
    p.stdin.write(line + '\n')
    p.stdin.flush()

  for line in ('idle', 'idle', 'key Right 6', 'wait-text 23 20 %s 20s' % item, 'dump-text ' + ready):
    say(line)
  wait_file(ready)
  enter = time.monotonic()
  say('key Enter')
  deadline = enter + 10
  while not dosbox_window() and time.monotonic() < deadline:
    pass
  shown = time.monotonic()
  while dosbox_window():
    time.sleep(0.002)
  gone = time.monotonic()
  say('wait-text 23 20 %s 30s' % item)
  say('dump-text ' + back)
  wait_file(back)
  menu = time.monotonic()
  say('quit')
  p.stdin.close()
  p.wait(20)
  # A window that came and went between two looks leaves no figure.
  return None if shown >= deadline else ((shown - enter) * 1000, (menu - gone) * 1000)


xvfb = subprocess.Popen(['Xvfb', ':77', '-screen', '0', '1280x1024x24'], stdout=subprocess.DEVNULL,
                        stderr=subprocess.DEVNULL)
time.sleep(1)
try:
  for link in (False, True):
    figures = [f for f in (cycle(link) for _ in range(runs)) if f]
    start, end = [f[0] for f in figures], [f[1] for f in figures]
    print('%-12s %2d runs: Enter to DOSBox\'s window %4.0f ms (%.0f-%.0f), its end to the menu %4.0f ms (%.0f-%.0f)' %
          ('DOS link' if link else 'no link', len(figures), statistics.median(start), min(start), max(start),
           statistics.median(end), min(end), max(end)))
finally:
  xvfb.terminate()
  shutil.rmtree(work, ignore_errors=True)
