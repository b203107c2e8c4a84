// Drive C: in the browser's storage. /data is kept in IndexedDB: read in before the machine
// starts, and written back whenever a file there is closed after writing, renamed, removed or
// made, so what a program saved survives a reload. Several changes in a row make one write
// after another, never two at once.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  const page = Module.tolvaPage;
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('tolva-drive');
  // The changes are watched only once the drive is read in: reading it makes files too.
  const getRemoteSet = IDBFS.getRemoteSet;
  const loadRemoteEntry = IDBFS.loadRemoteEntry;
  const readIn = () =>
    FS.syncfs(true, function (err) {
      IDBFS.getRemoteSet = getRemoteSet;
      IDBFS.loadRemoteEntry = loadRemoteEntry;
      if (err) page.storageError(err);
      watch_changes();
      removeRunDependency('tolva-drive');
    });
  if (page.storedDrive) page.storedDrive.then(takeStoredDrive).then(readIn);
  else readIn();

  // What page.js read of the store while the code loaded serves the file system's first read
  // in: the list of paths and each file's entry, all from one transaction.
  function takeStoredDrive(stored) {
    if (!stored) return;
    const db = stored.db;
    if (db.version !== IDBFS.DB_VERSION || !db.objectStoreNames.contains(IDBFS.DB_STORE_NAME)) {
      db.close();
      return;
    }
    IDBFS.dbs['/data'] = db;
    if (!stored.entries) return;
    const read = new Map();
    stored.paths.forEach((path, i) => read.set(path, stored.entries[i]));
    IDBFS.getRemoteSet = function (mount, callback) {
      const entries = {};
      read.forEach((entry, path) => (entries[path] = { 'timestamp': entry['timestamp'] }));
      callback(null, { type: 'remote', db: db, entries: entries });
    };
    IDBFS.loadRemoteEntry = function (store, path, callback) {
      if (!read.has(path)) return loadRemoteEntry.apply(this, arguments);
      callback(null, read.get(path));
    };
  }
  if (page.scriptText !== undefined) FS.writeFile('/script.tolva', page.scriptText);

  let syncing = false;
  let again = false;
  let stopped = false;
  let waiters = [];
  function sync() {
    if (stopped) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      // A file that went away while the write was under way fails it; the next write, which
      // that change asked for, takes the drive as it is by then.
      if (err && !again) page.storageError(err);
      if (again) {
        again = false;
        sync();
        return;
      }
      const done = waiters;
      waiters = [];
      done.forEach((resolve) => resolve());
    });
  }
  // Resolves once every change made so far is in IndexedDB.
  page.flushed = () => (syncing || again ? new Promise((resolve) => waiters.push(resolve)) : Promise.resolve());
  // Forgets the drive and reloads the page, which then copies the installation afresh.
  page.forgetDrive = function () {
    stopped = true;
    for (const name in IDBFS.dbs) IDBFS.dbs[name].close();
    IDBFS.dbs = {};
    const request = indexedDB.deleteDatabase('/data');
    request.onsuccess = request.onerror = request.onblocked = () => location.reload();
  };

  function watch_changes() {
  const onDrive = (path) => typeof path === 'string' && path.startsWith('/data/');
  const close = FS.close;
  FS.close = function (stream) {
    const written = (stream.flags & 3) !== 0 && onDrive(stream.path);
    const result = close.apply(this, arguments);
    if (written) sync();
    return result;
  };
  // Each by its name in the code, not in a string, for the closure compiler renames them.
  const watched = (original) => function (path, other) {
    const result = original.apply(this, arguments);
    if (onDrive(path) || onDrive(other)) sync();
    return result;
  };
  FS.rename = watched(FS.rename);
  FS.unlink = watched(FS.unlink);
  FS.rmdir = watched(FS.rmdir);
  FS.mkdir = watched(FS.mkdir);
  }
});
