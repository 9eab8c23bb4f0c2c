// Serves the built page on a fresh 127.0.0.1 port, opens it in headless
// chromium (a fresh profile) and drives it over the DevTools protocol as a
// user would: waits for it to load, clicks "click to start", then runs one
// scenario and prints what it saw as key=value lines.
//
// Usage: node page_driver.js CHROMIUM SITE_DIR OUT_DIR SCENARIO [ARGS]
//   play STOP_AT SECONDS  canvas at iteration STOP_AT into OUT_DIR/canvas.rgba;
//                         played frames and underruns over SECONDS; then Esc
//   starve SECONDS        the worklet starved (starve=1) for SECONDS
//   look SECONDS          plays SECONDS, then a screenshot into OUT_DIR/page.png
//   hide SECONDS          plays, hides the tab behind another for SECONDS, shows it
//                         again: frames, played frames and underruns around it
//   module GOOD BAD       gives the page a module file it refuses (BAD), then one
//                         it plays (GOOD) through its file picker; plays, Esc
//   refused SECONDS       the browser refuses audio (AudioContext throws): the page
//                         says so and plays on silent, on the wall clock
//   stalled SECONDS       the audio context never starts (stalled=1): after 4 s the
//                         page says so and plays on silent, on the wall clock
//   fullscreen            the browser refuses full screen: the page says so in one
//                         line, the picture goes on uncovered
//   layout W H            the page on a W x H touch screen: every control's box,
//                         before and while the program runs; a screenshot into
//                         OUT_DIR/layout.png
//   file                  the page opened as a file (file://SITE_DIR/index.html),
//                         which chromium cannot run: what it says
//   soak SECONDS INTERVAL plays SECONDS, a sample line every INTERVAL: the
//                         renderer's resident memory, the JS heap, the wasm
//                         memory, underruns, the machine's counts and the
//                         host's load average; then Esc
//   speed SECONDS         a fresh module's capture of SECONDS emulated seconds
//                         in the page (no click): its run time
//   inspect SECONDS WIDTH the page WIDTH pixels wide: plays, F2 opens the
//                         inspector; its rows and voices, a pause with a row's
//                         and a tick's step, whether every button lies inside
//                         the width, a screenshot (OUT_DIR/inspector.png); the
//                         Inspector button closes it; Esc
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { spawn } = require('child_process');
const WebSocket = require('ws');
const { serveSite } = require('./serve_site');
const { layout } = require('./page_layout');

const [chromium, siteDir, outDir, scenario, ...args] = process.argv.slice(2);
function fail(message) {
  console.error('page_driver: ' + message);
  process.exit(1);
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function launch(profile) {
  const flags = ['--headless=new', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run', '--no-default-browser-check', '--autoplay-policy=no-user-gesture-required',
    '--user-data-dir=' + profile, '--remote-debugging-port=0', '--remote-debugging-address=127.0.0.1', 'about:blank'];
  if (process.getuid && process.getuid() === 0) flags.unshift('--no-sandbox');
  const child = spawn(chromium, flags, { stdio: ['ignore', 'ignore', 'pipe'] });
  return new Promise((resolve, reject) => {
    let text = '';
    child.stderr.on('data', (data) => {
      text += data;
      const found = /DevTools listening on (ws:\/\/[^\s]+)/.exec(text);
      if (found) resolve({ child, endpoint: found[1] });
    });
    child.on('exit', (code) => reject(new Error('chromium exited (' + code + '): ' + text.slice(-500))));
  });
}

function pageSocket(endpoint) {
  const port = new URL(endpoint).port;
  return new Promise((resolve, reject) => {
    http.get('http://127.0.0.1:' + port + '/json/list', (response) => {
      let body = '';
      response.on('data', (d) => { body += d; });
      response.on('end', () => {
        const page = JSON.parse(body).find((t) => t.type === 'page');
        if (!page) return reject(new Error('no page target'));
        const socket = new WebSocket(page.webSocketDebuggerUrl);
        socket.on('open', () => resolve(socket));
        socket.on('error', reject);
      });
    }).on('error', reject);
  });
}

function devtools(socket) {
  let id = 0;
  const waiting = new Map();
  socket.on('message', (data) => {
    const message = JSON.parse(data);
    if (message.id && waiting.has(message.id)) {
      const { resolve, reject } = waiting.get(message.id);
      waiting.delete(message.id);
      if (message.error) reject(new Error(JSON.stringify(message.error)));
      else resolve(message.result);
    }
  });
  const send = (method, params = {}) => new Promise((resolve, reject) => {
    waiting.set(++id, { resolve, reject });
    socket.send(JSON.stringify({ id, method, params }));
  });
  const evaluate = async (expression) => {
    const result = await send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (result.exceptionDetails) throw new Error('page: ' + JSON.stringify(result.exceptionDetails));
    return result.result.value;
  };
  const until = async (expression, timeoutMs, what) => {
    const end = Date.now() + timeoutMs;
    for (;;) {
      if (await evaluate(expression)) return;
      if (Date.now() > end) throw new Error('timed out waiting for ' + what + ': ' +
                                            JSON.stringify(await evaluate('[location.href, document.body && document.body.innerText, window.demo]')));
      await sleep(20);
    }
  };
  return { send, evaluate, until };
}

async function click(page, id) {
  const box = await page.evaluate(`(() => { const e = document.getElementById('${id}');
                                          e.scrollIntoView({ block: 'nearest' });
                                          const r = e.getBoundingClientRect();
                                          return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()`);
  for (const type of ['mousePressed', 'mouseReleased'])
    await page.send('Input.dispatchMouseEvent', { type, x: box.x, y: box.y, button: 'left', clickCount: 1 });
}

async function press(page, key, code, keyCode) {
  for (const type of ['keyDown', 'keyUp'])
    await page.send('Input.dispatchKeyEvent', { type, key, code, windowsVirtualKeyCode: keyCode });
}

async function play(page, query, stopAt, seconds) {
  await page.until('window.demo && window.demo.shown >= ' + stopAt + ' && window.demo.frame > ' + stopAt, 20000,
                   'iteration ' + stopAt);
  const rgba = await page.evaluate(`(() => {
    const data = document.getElementById('vga').getContext('2d').getImageData(0, 0, 320, 200).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(text); })()`);
  fs.writeFileSync(path.join(outDir, 'canvas.rgba'), Buffer.from(rgba, 'base64'));
  console.log('shown=' + await page.evaluate('window.demo.shown'));
  await page.until('window.demo.played > 0', 10000, 'the worklet to play');
  const first = await page.evaluate('({ t: performance.now(), played: demo.played, frame: demo.frame, underruns: demo.underruns })');
  console.log('underruns_at_start=' + first.underruns);
  await sleep(seconds * 1000);
  const last = await page.evaluate(`({ t: performance.now(), played: demo.played, underruns: demo.underruns,
                                      rate: demo.rate, queued: demo.queued, base: demo.baseLatency,
                                      output: demo.outputLatency, frame: demo.frame, error: demo.error })`);
  console.log('rate=' + last.rate);
  console.log('wall_seconds=' + ((last.t - first.t) / 1000).toFixed(3));
  console.log('played_frames=' + (last.played - first.played));
  console.log('underruns=' + last.underruns);
  console.log('queued_frames=' + last.queued);
  console.log('base_latency_ms=' + (last.base * 1000).toFixed(1));
  console.log('output_latency_ms=' + (last.output * 1000).toFixed(1));
  console.log('frames_per_second=' + ((last.frame - first.frame) * 1000 / (last.t - first.t)).toFixed(1));
  console.log('page_error=' + last.error);
  await press(page, 'Escape', 'Escape', 27);
  await page.until('window.demo.exitCode !== null', 10000, 'the program to exit');
  console.log('exit_code=' + await page.evaluate('window.demo.exitCode'));
  console.log('status=' + await page.evaluate('document.getElementById("status").textContent'));
  await page.until('!document.getElementById("start").disabled', 10000, 'the offer to start again');
  console.log('start_again=' + await page.evaluate('document.getElementById("start").textContent'));
  // Again, on a fresh machine, ended by the page's stop button.
  await click(page, 'start');
  await page.until('window.demo.state === "running" && window.demo.frame > 20 && window.demo.played > 0', 10000,
                   'the second run');
  await click(page, 'stop');
  await page.until('window.demo.exitCode !== null', 10000, 'the second run to exit');
  console.log('second_exit_code=' + await page.evaluate('window.demo.exitCode'));
}

// Chromium's processes below `pid` whose command line says they render: the
// biggest (the page's; the one that held about:blank or a spare may wait
// beside it), how many and their sum.
function rendererRss(pid) {
  const children = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync('/proc/' + name + '/stat', 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(name));
    } catch (error) {
      // gone meanwhile
    }
  }
  let best = { pid: 0, kib: 0, count: 0, total: 0 };
  const visit = (p) => {
    for (const c of children.get(p) || []) {
      try {
        const cmdline = fs.readFileSync('/proc/' + c + '/cmdline', 'utf8');
        if (cmdline.includes('--type=renderer')) {
          const kib = Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync('/proc/' + c + '/status', 'utf8'))[1]);
          best.count += 1;
          best.total += kib;
          if (kib > best.kib) Object.assign(best, { pid: c, kib });
        }
      } catch (error) {
        // gone meanwhile
      }
      visit(c);
    }
  };
  visit(pid);
  return best;
}

async function soak(page, chromiumPid, seconds, interval) {
  await page.until('window.demo.played > 0', 10000, 'the worklet to play');
  await sleep(1000);
  console.log('underruns_at_start=' + await page.evaluate('window.demo.underruns'));
  const begin = Date.now();
  let last = null;
  for (let n = 0; ; ++n) {
    const heap = await page.send('Runtime.getHeapUsage');
    const now = await page.evaluate('({ counts: demo.counts(), underruns: demo.underruns, played: demo.played, ' +
                                    'frame: demo.frame, state: demo.state })');
    if (!now.counts) throw new Error('the program ended during the soak (state ' + now.state + ')');
    const renderer = rendererRss(chromiumPid);
    const load = fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(',');
    const c = now.counts;
    const from = last || { machineSeconds: 0, interrupts: 0, biosTicks: 0 };
    const machine = c.machineSeconds - from.machineSeconds;
    const ticks = c.biosTicks - from.biosTicks;
    console.log('sample t=' + Math.round((Date.now() - begin) / 1000) + ' renderer_pid=' + renderer.pid +
                ' renderer_rss_kib=' + renderer.kib + ' renderers=' + renderer.count + ' renderers_rss_kib=' +
                renderer.total + ' js_heap_kib=' + Math.round(heap.usedSize / 1024) +
                ' wasm_kib=' + c.wasmBytes / 1024 + ' underruns=' + now.underruns + ' played=' + now.played +
                ' frame=' + now.frame + ' load=' + load + ' | machine ' + machine.toFixed(1) + ' s, timer interrupts ' +
                (c.interrupts - from.interrupts) + ', bios ticks ' + ticks + ' (' + c.biosTicks + ' in all), ' +
                (machine > 0 ? ticks / machine : 0).toFixed(2) + ' per machine second');
    last = c;
    const next = begin + (n + 1) * interval * 1000;
    if (next > begin + seconds * 1000 + 500) break;
    await sleep(Math.max(0, next - Date.now()));
  }
  await press(page, 'Escape', 'Escape', 27);
  await page.until('window.demo.exitCode !== null', 10000, 'the program to exit');
  console.log('exit_code=' + await page.evaluate('window.demo.exitCode'));
}

async function starve(page, seconds) {
  await page.until('window.demo.played > 0', 10000, 'the worklet to play');
  await sleep(seconds * 1000);
  console.log('underruns=' + await page.evaluate('window.demo.underruns'));
  console.log('played_frames=' + await page.evaluate('window.demo.played'));
}

async function look(page, seconds) {
  await page.until('window.demo.played > 0', 10000, 'the worklet to play');
  await sleep(seconds * 1000);
  const shot = await page.send('Page.captureScreenshot', { format: 'png' });
  fs.writeFileSync(path.join(outDir, 'page.png'), Buffer.from(shot.data, 'base64'));
  console.log('underruns=' + await page.evaluate('window.demo.underruns'));
  console.log('frame=' + await page.evaluate('window.demo.frame'));
}

async function hide(page, seconds) {
  await page.until('window.demo.played > 0', 10000, 'the worklet to play');
  await sleep(2000);
  const state = '({ t: performance.now(), frame: demo.frame, played: demo.played, underruns: demo.underruns, ' +
                'visibility: document.visibilityState })';
  const before = await page.evaluate(state);
  const other = await page.send('Target.createTarget', { url: 'about:blank' });
  await page.send('Target.activateTarget', { targetId: other.targetId });
  await sleep(500);
  const hidden = await page.evaluate(state);
  await sleep(seconds * 1000);
  const late = await page.evaluate(state);
  await page.send('Target.closeTarget', { targetId: other.targetId });
  await page.send('Page.bringToFront');
  await sleep(1000);
  const back = await page.evaluate(state);
  // A page the browser froze (as it may freeze a hidden one) and let go again.
  await page.send('Page.setWebLifecycleState', { state: 'frozen' });
  await sleep(seconds * 1000);
  await page.send('Page.setWebLifecycleState', { state: 'active' });
  const thawed = await page.evaluate(state);
  await sleep(200);
  const thawed200 = await page.evaluate(state);
  await sleep(1000);
  const thawed1200 = await page.evaluate(state);
  for (const [name, value] of Object.entries({ before, hidden, late, back, thawed, thawed200, thawed1200 }))
    console.log(name + '=' + JSON.stringify(value));
}

async function giveFile(page, file) {
  const { root } = await page.send('DOM.getDocument');
  const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#module-file' });
  await page.send('DOM.setFileInputFiles', { nodeId, files: [path.resolve(file)] });
}

async function module(page, good, bad) {
  await giveFile(page, bad);
  await page.until('window.demo.notice !== ""', 5000, 'the refusal');
  console.log('refusal=' + await page.evaluate('window.demo.notice'));
  const before = await page.evaluate('window.demo.playing');
  console.log('playing_before=' + before);
  await giveFile(page, good);
  await page.until('window.demo.playing !== ' + JSON.stringify(before), 5000, 'the module to be taken');
  console.log('playing=' + await page.evaluate('window.demo.playing'));
  console.log('title=' + await page.evaluate('document.title'));
  await click(page, 'start');
  await page.until('window.demo.frame > 20 && window.demo.played > 0', 10000, 'the module to play');
  await press(page, 'Escape', 'Escape', 27);
  await page.until('window.demo.exitCode !== null', 10000, 'the program to exit');
  console.log('exit_code=' + await page.evaluate('window.demo.exitCode'));
}

// The page playing on silent, timed by the wall clock: what it made in
// SECONDS, then Stop and the exit code.
async function silentPlay(page, seconds) {
  const state = '({ t: performance.now(), played: demo.played, frame: demo.frame })';
  const first = await page.evaluate(state);
  await sleep(seconds * 1000);
  const last = await page.evaluate(state);
  console.log('wall_seconds=' + ((last.t - first.t) / 1000).toFixed(3));
  console.log('played_frames=' + (last.played - first.played));
  console.log('frames=' + (last.frame - first.frame));
  await click(page, 'stop');
  await page.until('window.demo.exitCode !== null', 10000, 'the program to exit');
  console.log('exit_code=' + await page.evaluate('window.demo.exitCode'));
}

async function refused(page, seconds) {
  await page.until('window.demo.frame > 0', 10000, 'the first frame');
  console.log('notice=' + await page.evaluate('document.getElementById("notice").textContent'));
  await silentPlay(page, seconds);
}

async function stalled(page, seconds) {
  await page.until('window.demo.frame > 0', 10000, 'the first frame');
  await sleep(2000);
  console.log('notice_at_2s=' + await page.evaluate('document.getElementById("notice").textContent'));
  await page.until('window.demo.notice !== ""', 5000, 'the page to say there is no sound');
  console.log('notice=' + await page.evaluate('document.getElementById("notice").textContent'));
  await silentPlay(page, seconds);
  console.log('notice_after_exit=' + await page.evaluate('document.getElementById("notice").textContent'));
}

async function fullscreen(page) {
  await page.until('window.demo.frame > 20', 10000, 'the run');
  await click(page, 'fullscreen');
  await page.until('window.demo.notice !== ""', 5000, 'the refusal');
  const frame = await page.evaluate('window.demo.frame');
  await sleep(500);
  console.log('notice=' + await page.evaluate('document.getElementById("notice").textContent'));
  console.log('overlay_hidden=' + await page.evaluate('document.getElementById("overlay").hidden'));
  console.log('frames_after=' + (await page.evaluate('window.demo.frame') - frame));
  await click(page, 'stop');
  await page.until('window.demo.exitCode !== null', 10000, 'the program to exit');
  console.log('exit_code=' + await page.evaluate('window.demo.exitCode'));
}

async function speed(page, seconds) {
  const ms = await page.evaluate(`createDemo({ onCaptureFrame() {}, onCaptureAudio() {}, onCaptureTrace() {},
                                               onCaptureEnd() {} }).then((m) => {
    const begin = performance.now();
    m._web_capture_run(${seconds}, 70, 0);
    return performance.now() - begin; })`);
  console.log('run_seconds=' + (ms / 1000).toFixed(3));
  console.log('times_real_time=' + (seconds * 1000 / ms).toFixed(0));
}

async function inspect(page, seconds) {
  await page.until('window.demo.played > 0', 10000, 'the worklet to play');
  await press(page, 'F2', 'F2', 113);
  await page.until('window.inspector.state.open && window.inspector.state.snapshot && ' +
                   'window.inspector.state.snapshot.row >= 0', 10000, 'the inspector to show a row');
  await sleep(seconds * 1000);
  const panels = `(() => { const s = window.inspector.state.snapshot;
    return { rows: document.querySelectorAll('#inspector-pattern tr').length - 1,
             playing: document.querySelectorAll('#inspector-pattern tr.playing').length,
             voices: document.querySelectorAll('#inspector-voices .voice').length,
             order: s.order, row: s.row, tick: s.tick, frame: s.frame, state: window.demo.state }; })()`;
  console.log('open=' + JSON.stringify(await page.evaluate(panels)));
  await click(page, 'inspector-pause');
  await sleep(300);
  const paused = await page.evaluate(panels);
  await sleep(300);
  console.log('paused=' + JSON.stringify(paused));
  console.log('paused_later=' + JSON.stringify(await page.evaluate(panels)));
  await click(page, 'inspector-row');
  await sleep(400);
  console.log('row_step=' + JSON.stringify(await page.evaluate(panels)));
  await click(page, 'inspector-tick');
  await sleep(400);
  console.log('tick_step=' + JSON.stringify(await page.evaluate(panels)));
  const outside = await page.evaluate(`[...document.querySelectorAll('button')].filter((b) => b.offsetParent !== null)
    .filter((b) => { const r = b.getBoundingClientRect(); return r.left < 0 || r.right > window.innerWidth; })
    .map((b) => b.id)`);
  console.log('buttons_outside=' + JSON.stringify(outside));
  const shot = await page.send('Page.captureScreenshot', { format: 'png', captureBeyondViewport: true });
  fs.writeFileSync(path.join(outDir, 'inspector.png'), Buffer.from(shot.data, 'base64'));
  await click(page, 'inspector-pause');
  await click(page, 'inspect');
  console.log('closed=' + await page.evaluate('!window.inspector.state.open'));
  await press(page, 'Escape', 'Escape', 27);
  await page.until('window.demo.exitCode !== null', 10000, 'the program to exit');
  console.log('exit_code=' + await page.evaluate('window.demo.exitCode'));
}

async function main() {
  if (!chromium || !siteDir || !outDir || !scenario) fail('usage: page_driver.js CHROMIUM SITE_DIR OUT_DIR SCENARIO [ARGS]');
  fs.mkdirSync(outDir, { recursive: true });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'page-driver-'));
  const server = await serveSite(siteDir);
  const { child, endpoint } = await launch(profile);
  let code = 0;
  try {
    const socket = await pageSocket(endpoint);
    const page = devtools(socket);
    const query = ({ starve: '?starve=1', stalled: '?stalled=1', play: '?stopat=' + Number(args[0]) }[scenario] || '?') +
                  (process.env.PAGE_QUERY || '');
    if (scenario === 'file') {
      await page.send('Page.navigate', { url: 'file://' + path.resolve(siteDir) + '/index.html' });
      await page.until('window.demo && window.demo.state === "error"', 20000, 'the page to give up');
      console.log('error=' + await page.evaluate('window.demo.error'));
      console.log('status=' + await page.evaluate('document.getElementById("status").textContent'));
      console.log('start_shown=' + await page.evaluate('document.getElementById("start").getClientRects().length > 0'));
      socket.close();
      return finish(child, server, profile, 0);
    }
    if (scenario === 'layout') {
      const [width, height] = [Number(args[0]), Number(args[1])];
      await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: true });
      await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
    }
    const begin = Date.now();
    // PAGE_URL: a page served elsewhere (as a user serves it) instead of ours.
    const base = process.env.PAGE_URL || 'http://127.0.0.1:' + server.address().port + '/index.html';
    await page.send('Page.navigate', { url: base + query });
    await page.until('window.demo && window.demo.state === "ready"', 20000, 'the page to load');
    console.log('ready_ms=' + (Date.now() - begin));
    console.log('load_ms=' + (await page.evaluate('window.demo.loadMs')).toFixed(1));
    if (scenario === 'module') {
      await module(page, args[0], args[1]);
      socket.close();
      return finish(child, server, profile, 0);
    }
    if (scenario === 'speed') {
      await speed(page, Number(args[0]));
      socket.close();
      return finish(child, server, profile, 0);
    }
    if (scenario === 'inspect') {
      const width = Number(args[1]);
      await page.send('Emulation.setDeviceMetricsOverride',
                      { width, height: width < 600 ? 640 : 800, deviceScaleFactor: 1, mobile: width < 600 });
    }
    if (scenario === 'refused')
      await page.evaluate('window.AudioContext = function () { throw new Error("refused by the test"); }; 1');
    if (scenario === 'fullscreen')
      await page.evaluate('Element.prototype.requestFullscreen = () => Promise.reject(new TypeError("refused by the test")); 1');
    if (scenario === 'layout') {
      await layout({ evaluate: page.evaluate, until: page.until, click: (id) => click(page, id) }, async () => {
        const shot = await page.send('Page.captureScreenshot', { format: 'png' });
        fs.writeFileSync(path.join(outDir, 'layout.png'), Buffer.from(shot.data, 'base64'));
      });
      socket.close();
      return finish(child, server, profile, 0);
    }
    await click(page, 'start');
    await page.until('window.demo.state === "running" || window.demo.state === "exited"', 5000, 'the start');
    if (scenario === 'play') await play(page, query, Number(args[0]), Number(args[1]));
    else if (scenario === 'starve') await starve(page, Number(args[0]));
    else if (scenario === 'soak') await soak(page, child.pid, Number(args[0]), Number(args[1]));
    else if (scenario === 'look') await look(page, Number(args[0]));
    else if (scenario === 'hide') await hide(page, Number(args[0]));
    else if (scenario === 'refused') await refused(page, Number(args[0]));
    else if (scenario === 'stalled') await stalled(page, Number(args[0]));
    else if (scenario === 'fullscreen') await fullscreen(page);
    else if (scenario === 'inspect') await inspect(page, Number(args[0]));
    else throw new Error('unknown scenario ' + scenario);
    socket.close();
  } catch (error) {
    console.error('page_driver: ' + error.message);
    code = 1;
  }
  return finish(child, server, profile, code);
}

async function finish(child, server, profile, code) {
  child.kill();
  server.close();
  await new Promise((resolve) => child.once('exit', resolve));
  try {
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
  } catch (error) {
    // a helper process of chromium may still write there; the folder is its own
  }
  process.exit(code);
}
main();
