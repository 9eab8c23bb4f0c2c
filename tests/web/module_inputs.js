// Runs module files through the browser build as the page takes them: its
// module choice (web_choose_module, the native host's refusals), then, for
// a file it takes, its capture entry (web_capture_run, capture mode's
// stepping) for SECONDS of emulated time. Prints one line per file:
// "<file>\trefusal=<reason>", "<file>\texit_code=<N>" or "<file>\ttrap=<message>"
// (the module stopped: a WebAssembly trap or an abort).
// Usage: node --no-experimental-fetch module_inputs.js DEMO_JS SECONDS FILE...
'use strict';
const fs = require('fs');
const path = require('path');

const [demoJs, seconds, ...files] = process.argv.slice(2);
if (!demoJs || !seconds) {
  console.error('usage: module_inputs.js DEMO_JS SECONDS FILE...');
  process.exit(2);
}

const createDemo = require(path.resolve(demoJs));
createDemo({
  onCaptureFrame() {},
  onCaptureAudio() {},
  onCaptureTrace() {},
  onCaptureEnd() {},
  // An abort would otherwise end the process.
  onAbort() {},
}).then((demo) => {
  for (const file of files) {
    const bytes = fs.readFileSync(file);
    let outcome;
    try {
      const at = demo._malloc(bytes.length || 1);
      demo.HEAPU8.set(bytes, at);
      const refusal = demo.UTF8ToString(demo._web_choose_module(at, bytes.length));
      demo._free(at);
      outcome = refusal ? 'refusal=' + refusal : 'exit_code=' + demo._web_capture_run(Number(seconds), 70, 0);
    } catch (error) {
      outcome = 'trap=' + String(error).split('\n')[0];
    }
    console.log(file + '\t' + outcome);
  }
}, (error) => {
  console.error('module_inputs: ' + error);
  process.exit(1);
});
