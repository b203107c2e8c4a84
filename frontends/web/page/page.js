// The page around the machine: the canvas, the keyboard and pointer, the speaker, the controls,
// and the start of tolva.js (with a script when one is asked for).
'use strict';
(function () {
  const monitor = document.getElementById('monitor');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const status = document.getElementById('status');
  const scriptResult = document.getElementById('script-result');

  let waker = null;
  let image = null; // the canvas's pixels, kept between frames
  let audio = null;
  let oscillator = null;
  let toneTimer = null;
  let pictureWaiters = [];
  const pressed = { ShiftLeft: false, ShiftRight: false };

  const page = {
    events: [],
    frames: 0,
    firstFrameMs: undefined,
    off: false,
    scriptText: undefined,
    scriptResult: undefined,
    // The machine sleeps here until input comes or `ms` have passed (0: just let the page run).
    wait(ms) {
      return new Promise((resolve) => {
        if (ms <= 0) {
          const channel = new MessageChannel();
          channel.port1.onmessage = () => resolve();
          channel.port2.postMessage(0);
          return;
        }
        const timer = setTimeout(done, ms);
        function done() {
          clearTimeout(timer);
          waker = null;
          resolve();
        }
        waker = done;
      });
    },
    // `bytes` is the whole picture; only rows y to y + h - 1 changed, within columns x to x + w - 1.
    show(bytes, width, height, x, y, w, h) {
      if (!image || image.width !== width || image.height !== height) {
        canvas.width = width;
        canvas.height = height;
        image = new ImageData(width, height);
      }
      image.data.set(bytes.subarray(y * width * 4, (y + h) * width * 4), y * width * 4);
      context.putImageData(image, 0, 0, x, y, w, h);
      page.frames++;
      if (page.firstFrameMs === undefined) page.firstFrameMs = performance.now();
    },
    tone(frequency, ms) {
      if (!audio || audio.state !== 'running') return;
      clearTimeout(toneTimer);
      if (oscillator) {
        oscillator.stop();
        oscillator = null;
      }
      if (frequency <= 0 || ms === 0) return;
      oscillator = audio.createOscillator();
      oscillator.type = 'square';
      oscillator.frequency.value = frequency;
      const gain = audio.createGain();
      gain.gain.value = 0.08;
      oscillator.connect(gain).connect(audio.destination);
      oscillator.start();
      if (ms > 0) toneTimer = setTimeout(() => page.tone(0, 0), ms);
    },
    machineOff() {
      page.off = true;
      status.textContent = 'The machine is off. Reload the page to start it again.';
    },
    scriptDone(code, messages) {
      page.off = true;
      page.scriptResult = { status: code, messages: messages };
      scriptResult.hidden = false;
      scriptResult.textContent = (code === 0 ? 'Script passed.' : 'Script failed (status ' + code + ').') +
        (messages ? '\n' + messages : '');
    },
    // The picture in two colours, as the canvas shows it where the machine next gives the page its turn.
    picture() {
      return new Promise((resolve) => {
        pictureWaiters.push(resolve);
        send('p');
      });
    },
    pictureReady(ink) {
      const waiting = pictureWaiters;
      pictureWaiters = [];
      waiting.forEach((resolve) => resolve(ink));
    },
    storageError(err) {
      status.textContent = 'Drive C: cannot be kept in this browser: ' + err + '. Changes last until the page closes.';
    },
  };
  window.tolvaPage = page;

  // Drive C:'s store, opened and read whole while the code loads and compiles: storage.js takes
  // it over in place of reading it a file at a time once the code runs. The names are those the
  // code's file system gives its store (storage.js checks them and reads the drive itself where
  // they differ or anything here fails).
  page.storedDrive = new Promise((resolve) => {
    let request;
    try {
      request = indexedDB.open('/data', 21);
    } catch (err) {
      resolve(null);
      return;
    }
    request.onupgradeneeded = () => {
      const store = request.result.createObjectStore('FILE_DATA');
      store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    request.onerror = (event) => {
      event.preventDefault();
      resolve(null);
    };
    request.onsuccess = () => {
      const db = request.result;
      try {
        const store = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA');
        const keys = store.getAllKeys();
        const values = store.getAll();
        values.onsuccess = () => resolve({ db: db, paths: keys.result, entries: values.result });
        values.onerror = keys.onerror = (event) => {
          event.preventDefault();
          resolve({ db: db, paths: null, entries: null });
        };
      } catch (err) {
        resolve({ db: db, paths: null, entries: null });
      }
    };
  });

  // Nothing takes input once the machine is off.
  function send(line) {
    if (page.off) return;
    page.events.push(line);
    if (waker) waker();
  }

  // The modifier bits of frontends/web/keymap.h.
  function modifiers(event) {
    let bits = 0;
    if (pressed.ShiftLeft || (event.shiftKey && !pressed.ShiftRight)) bits |= 1;
    if (pressed.ShiftRight) bits |= 2;
    if (event.ctrlKey) bits |= 4;
    if (event.altKey) bits |= 8;
    if (event.getModifierState('CapsLock')) bits |= 16;
    if (event.getModifierState('NumLock')) bits |= 32;
    if (event.getModifierState('ScrollLock')) bits |= 64;
    return bits;
  }

  // Sound may start only after the user did something on the page.
  function firstGesture() {
    if (!audio && window.AudioContext) audio = new AudioContext();
    if (audio && audio.state === 'suspended') audio.resume();
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (monitor.requestFullscreen) monitor.requestFullscreen();
  }

  function onControl(event) {
    const t = event.target;
    return t && (t.tagName === 'INPUT' || t.tagName === 'BUTTON' || t.tagName === 'A');
  }

  window.addEventListener('keydown', (event) => {
    if (onControl(event) && event.code !== 'F11') return;
    firstGesture();
    if (event.code === 'F11') {
      event.preventDefault();
      toggleFullScreen();
      return;
    }
    if (event.metaKey || event.code === 'F12') return;
    if (event.code in pressed) pressed[event.code] = true;
    event.preventDefault();
    send('k ' + event.code + ' ' + modifiers(event));
  });
  window.addEventListener('keyup', (event) => {
    if (event.code in pressed) pressed[event.code] = false;
    send('u ' + modifiers(event));
  });

  function place(event) {
    const box = canvas.getBoundingClientRect();
    return ((event.clientX - box.left) / box.width).toFixed(5) + ' ' + ((event.clientY - box.top) / box.height).toFixed(5);
  }
  canvas.addEventListener('mousemove', (event) => send('m ' + place(event)));
  canvas.addEventListener('mousedown', (event) => {
    firstGesture();
    if (event.button === 0 || event.button === 2) send('b ' + (event.button === 0 ? 0 : 1) + ' 1 ' + place(event));
    event.preventDefault();
  });
  window.addEventListener('mouseup', (event) => {
    if (event.button === 0 || event.button === 2) send('b ' + (event.button === 0 ? 0 : 1) + ' 0 ' + place(event));
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  // A finger is the left button; the page neither scrolls nor zooms under it. A touch has the
  // place a mouse event has.
  canvas.addEventListener('touchstart', (event) => {
    firstGesture();
    const at = place(event.changedTouches[0]);
    send('m ' + at);
    send('b 0 1 ' + at);
    event.preventDefault();
  }, { passive: false });
  canvas.addEventListener('touchmove', (event) => {
    send('m ' + place(event.changedTouches[0]));
    event.preventDefault();
  }, { passive: false });
  canvas.addEventListener('touchend', (event) => {
    send('b 0 0 ' + place(event.changedTouches[0]));
    event.preventDefault();
  }, { passive: false });

  document.getElementById('full-screen').addEventListener('click', toggleFullScreen);
  document.getElementById('reset-drive').addEventListener('click', () => {
    if (!window.confirm('Put the installation back on drive C:? Every change made to drive C: in this browser is lost.')) return;
    if (page.forgetDrive) page.forgetDrive();
  });
  document.getElementById('script-file').addEventListener('change', (event) => {
    const file = event.target.files[0];
    if (!file) return;
    file.text().then((text) => {
      sessionStorage.setItem('tolva-script', text);
      location.search = '?script-file=1';
    });
  });

  async function scriptToPlay() {
    const params = new URLSearchParams(location.search);
    if (params.has('script')) {
      const response = await fetch(params.get('script'));
      if (!response.ok) throw new Error('cannot read the script ' + params.get('script') + ': ' + response.status);
      return response.text();
    }
    if (params.has('script-file')) {
      const text = sessionStorage.getItem('tolva-script');
      if (text === null) throw new Error('the chosen script is no longer there; choose it again');
      return text;
    }
    return undefined;
  }

  // A script plays on the build that links the headless runner; every other visit loads the
  // smaller build without it (index.html preloads that one).
  function start(script) {
    const build = script === undefined ? 'tolva' : 'tolva-script';
    const module = (window.Module = {
      tolvaPage: page,
      arguments: [],
      print: (text) => console.log(text),
      printErr: (text) => {
        console.error(text);
        if (text.startsWith('tolva:')) status.textContent = text;
      },
    });
    // The code compiles while tolva.js is read and run (index.html has fetched both). Without
    // WebAssembly, tolva.js says so itself.
    if (typeof WebAssembly === 'object') {
      const fetchCode = () => fetch(build + '.wasm', { credentials: 'same-origin' });
      const compileBytes = () =>
        fetchCode().then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes));
      const code = typeof WebAssembly.compileStreaming === 'function'
        ? WebAssembly.compileStreaming(fetchCode()).catch(compileBytes)
        : compileBytes();
      module.instantiateWasm = (imports, receive) => {
        code.then((compiled) => WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled)))
          .catch((err) => {
            console.error(err);
            status.textContent = 'The machine cannot start in this browser: ' + err;
          });
        return {};
      };
    }
    if (script !== undefined) {
      page.scriptText = script;
      module.arguments = ['--script', '/script.tolva'];
      status.textContent = 'Playing a script.';
    }
    const element = document.createElement('script');
    element.src = build + '.js';
    document.body.appendChild(element);
  }

  scriptToPlay().then(start, (err) => {
    page.scriptDone(2, String(err.message || err));
  });
})();
