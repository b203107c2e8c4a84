// What tolva.js (with storage.js and the EM_JS functions, all minified by the closure compiler)
// shares with code the compiler does not see: the page's own script (page/page.js), which makes
// the page object and Module, and the page tests and the bench, which drive the page. The
// compiler keeps every name declared here.

/** @externs */

/** @record */
function TolvaPage() {}
/** @type {!Array<string>} */
TolvaPage.prototype.events;
/** @type {string|undefined} */
TolvaPage.prototype.scriptText;
/** @param {number} ms @return {!Promise<undefined>} */
TolvaPage.prototype.wait = function (ms) {};
TolvaPage.prototype.show = function (bytes, width, height, x, y, w, h) {};
TolvaPage.prototype.tone = function (frequency, ms) {};
TolvaPage.prototype.machineOff = function () {};
TolvaPage.prototype.scriptDone = function (code, messages) {};
TolvaPage.prototype.pictureReady = function (ink) {};
TolvaPage.prototype.storageError = function (err) {};
/** @type {!Promise<?TolvaStoredDrive>|undefined} */
TolvaPage.prototype.storedDrive;
// Set by storage.js, called by the tests and the bench.
TolvaPage.prototype.flushed = function () {};
TolvaPage.prototype.forgetDrive = function () {};

// Drive C:'s store as page.js read it while the code loaded.
/** @record */
function TolvaStoredDrive() {}
/** @type {!IDBDatabase} */
TolvaStoredDrive.prototype.db;
/** @type {?Array<string>} */
TolvaStoredDrive.prototype.paths;
/** @type {?Array<!Object>} */
TolvaStoredDrive.prototype.entries;

/** @record */
function TolvaModule() {}
/** @type {!TolvaPage} */
TolvaModule.prototype.tolvaPage;
/** @type {!Array<function()>} */
TolvaModule.prototype.preRun;

// The tests read drive C: through Module.FS.
/** @record */
function TolvaFS() {}
TolvaFS.prototype.readFile = function (path, options) {};
