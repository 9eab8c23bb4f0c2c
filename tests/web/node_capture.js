// Runs the browser build's capture under node and writes what it handed
// over: audio.raw (the card's frames, 16-bit little-endian, interleaved),
// frames.bin (per frame: 64,000 palette indices, then 256 RGB colours),
// ports.log; prints "exit_code=N" (and "end_line=..." when the run ended other than by its key).
// Usage: node --no-experimental-fetch node_capture.js [--inspect] DEMO_JS OUT_DIR SECONDS FPS [MODULE]
// (MODULE: a module file played instead of the carried one, or its refusal
// printed as "refusal=..."; --inspect: also inspect.jsonl, the lines
// --inspect-log writes).
'use strict';
const fs = require('fs');
const path = require('path');

const inspect = process.argv.includes('--inspect');
const [demoJs, outDir, seconds, fps, modulePath] = process.argv.slice(2).filter((a) => a !== '--inspect');
if (!demoJs || !outDir || !seconds || !fps) {
  console.error('usage: node_capture.js DEMO_JS OUT_DIR SECONDS FPS');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const audio = fs.openSync(path.join(outDir, 'audio.raw'), 'w');
const frames = fs.openSync(path.join(outDir, 'frames.bin'), 'w');
const trace = fs.openSync(path.join(outDir, 'ports.log'), 'w');
const inspectLog = inspect ? fs.openSync(path.join(outDir, 'inspect.jsonl'), 'w') : null;
const frameBytes = 320 * 200;

const createDemo = require(path.resolve(demoJs));
createDemo({
  onCaptureFrame(frame, indices, palette) {
    const heap = this.HEAPU8;
    fs.writeSync(frames, heap, indices, frameBytes);
    fs.writeSync(frames, heap, palette, 256 * 3);
  },
  onCaptureAudio(interleaved, count) { fs.writeSync(audio, this.HEAPU8, interleaved, count * 4); },
  onCaptureTrace(text, bytes) { fs.writeSync(trace, this.HEAPU8, text, bytes); },
  onCaptureInspect(text, bytes) { fs.writeSync(inspectLog, this.HEAPU8, text, bytes); },
  onCaptureEnd(message) { console.log('end_line=' + message); },
}).then((demo) => {
  if (modulePath) {
    const bytes = fs.readFileSync(modulePath);
    const at = demo._malloc(bytes.length || 1);
    demo.HEAPU8.set(bytes, at);
    const refusal = demo.UTF8ToString(demo._web_choose_module(at, bytes.length));
    demo._free(at);
    if (refusal) {
      console.log('refusal=' + refusal);
      process.exit(0);
    }
  }
  const started = process.hrtime.bigint();
  const code = demo._web_capture_run(Number(seconds), Number(fps), 1, inspect ? 1 : 0);
  const elapsed = Number(process.hrtime.bigint() - started) / 1e9;
  for (const fd of [audio, frames, trace]) fs.closeSync(fd);
  if (inspectLog !== null) fs.closeSync(inspectLog);
  console.log('exit_code=' + code);
  console.log('run_seconds=' + elapsed.toFixed(3));
}, (error) => {
  console.error('node_capture: ' + error);
  process.exit(1);
});
