'use strict';
// Loads some of the page's scripts as the browser does (classic scripts in a
// global scope of their own, one after the other) with the globals the test
// gives them, and returns that scope, in which their top-level names can be
// evaluated.

const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const kPageDir = path.join(__dirname, '..', '..', 'host', 'web', 'page');

function loadPageScript(names, globals = {}) {
  const scope = vm.createContext({ ...globals });
  for (const name of [names].flat()) {
    vm.runInContext(fs.readFileSync(path.join(kPageDir, name), 'utf8'), scope, { filename: name });
  }
  return (expression) => vm.runInContext(expression, scope);
}

module.exports = { loadPageScript };
