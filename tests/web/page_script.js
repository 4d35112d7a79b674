'use strict';
// Loads one of the page's scripts as the browser does (a classic script in a
// global scope of its own) with the globals the test gives it, and returns
// that scope, in which the script's top-level names can be evaluated.

const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const kPageDir = path.join(__dirname, '..', '..', 'host', 'web', 'page');

function loadPageScript(name, globals = {}) {
  const scope = vm.createContext({ ...globals });
  vm.runInContext(fs.readFileSync(path.join(kPageDir, name), 'utf8'), scope, { filename: name });
  return (expression) => vm.runInContext(expression, scope);
}

module.exports = { loadPageScript };
