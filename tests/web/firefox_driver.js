// The served page in Firefox as a user has it: a real X server (Xvfb), a
// sound device (a PulseAudio server with a null sink), a fresh profile; driven
// over Firefox's own remote protocol (WebDriver BiDi) with real pointer and
// key input. Prints what it saw as key=value lines.
//
// Usage: node firefox_driver.js FIREFOX SITE_DIR OUT_DIR SCENARIO [ARGS]
//   starts N SECONDS  N starts, each played for SECONDS and ended by Esc (the
//                     last by the stop button): the page answers all along,
//                     the audio plays in time, each run exits with code 0
//   look SECONDS      plays SECONDS; screenshots of the X screen before, during
//                     and after (with ImageMagick's import, if there)
//   layout W H        the page in a W x H viewport: every control's box before
//                     and while the program runs; OUT_DIR/firefox-layout.png
//   fullscreen [headless]  asks for full screen and reports what the page
//                     said; headless (Firefox refuses full screen there)
// Env: PAGE_QUERY adds URL switches (see web/page.js); PAGE_SITE serves another
// folder (an older build, to compare); PAGE_URL opens another address.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn, spawnSync } = require('child_process');
const WebSocket = require('ws');
const { serveSite } = require('./serve_site');
const { layout } = require('./page_layout');

const [firefox, siteDir, outDir, scenario, ...args] = process.argv.slice(2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const children = [];

// Starts a program and resolves with the first match of `pattern` in what it
// writes to the given stream (or to fd 3, for Xvfb's -displayfd).
function startUntil(command, argv, env, stream, pattern, what) {
  const stdio = ['ignore', 'pipe', 'pipe', 'pipe'];
  const child = spawn(command, argv, { env, stdio, detached: true });
  children.push(child);
  return new Promise((resolve, reject) => {
    let text = '';     // all it wrote, for the error
    let watched = '';  // what it wrote to `stream`
    const timer = setTimeout(() => reject(new Error(what + ' did not start: ' + text.slice(-500))), 20000);
    for (const index of [1, 2, 3]) {
      child.stdio[index].on('data', (data) => {
        text += data;
        if (index !== stream) return;
        watched += data;
        const found = pattern.exec(watched);
        if (found) {
          clearTimeout(timer);
          resolve(found);
        }
      });
    }
    child.on('error', (error) => reject(new Error(what + ': ' + error.message)));
    child.on('exit', (code) => reject(new Error(what + ' exited (' + code + '): ' + text.slice(-500))));
  });
}

// Firefox's prefs for an unattended run: no first-run pages or updates, and
// sound allowed without asking (the clicks are real, but the test is about
// the audio, not about the autoplay policy).
function writeProfile(profile) {
  const prefs = {
    'browser.shell.checkDefaultBrowser': false,
    'browser.startup.homepage_override.mstone': 'ignore',
    'datareporting.policy.dataSubmissionEnabled': false,
    'app.update.disabledForTesting': true,
    'media.autoplay.default': 0,
    'media.autoplay.blocking_policy': 0,
    'full-screen-api.warning.timeout': 0,
  };
  const lines = Object.entries(prefs).map(([name, value]) => 'user_pref(' + JSON.stringify(name) + ', ' +
                                                             JSON.stringify(value) + ');');
  fs.writeFileSync(path.join(profile, 'user.js'), lines.join('\n') + '\n');
}

function bidi(endpoint) {
  const socket = new WebSocket(endpoint + '/session');
  let id = 0;
  const waiting = new Map();
  socket.on('message', (data) => {
    const message = JSON.parse(data);
    if (message.id && waiting.has(message.id)) {
      const { resolve, reject } = waiting.get(message.id);
      waiting.delete(message.id);
      if (message.type === 'error') reject(new Error(message.error + ': ' + message.message));
      else resolve(message.result);
    }
  });
  // Every command has a deadline: a page that stops answering is a frozen one.
  const send = (method, params = {}, timeoutMs = 10000) => new Promise((resolve, reject) => {
    const number = ++id;
    const timer = setTimeout(() => {
      waiting.delete(number);
      reject(new Error('no answer to ' + method + ' within ' + timeoutMs + ' ms (the page froze)'));
    }, timeoutMs);
    waiting.set(number, { resolve: (v) => { clearTimeout(timer); resolve(v); },
                          reject: (e) => { clearTimeout(timer); reject(e); } });
    socket.send(JSON.stringify({ id: number, method, params }));
  });
  return new Promise((resolve, reject) => {
    socket.on('open', () => resolve({ socket, send }));
    socket.on('error', reject);
  });
}

async function openPage(session) {
  await session.send('session.new', { capabilities: {} });
  const tree = await session.send('browsingContext.getTree', {});
  const context = tree.contexts[0].context;
  // The page's values travel as JSON text, which BiDi passes as a plain string.
  const evaluate = async (expression, timeoutMs) => {
    const result = await session.send('script.evaluate', {
      expression: 'Promise.resolve(' + expression + ').then((v) => JSON.stringify(v === undefined ? null : v))',
      target: { context }, awaitPromise: true, resultOwnership: 'none' }, timeoutMs);
    if (result.type === 'exception') throw new Error('page: ' + result.exceptionDetails.text);
    return JSON.parse(result.result.value);
  };
  const until = async (expression, timeoutMs, what) => {
    const end = Date.now() + timeoutMs;
    for (;;) {
      if (await evaluate(expression)) return;
      if (Date.now() > end) throw new Error('timed out waiting for ' + what + ': ' +
                                            JSON.stringify(await evaluate('[document.body.innerText, window.demo]')));
      await sleep(50);
    }
  };
  const actions = (source) => session.send('input.performActions', { context, actions: [source] });
  const click = async (id) => {
    const box = await evaluate(`(() => { const r = document.getElementById('${id}').getBoundingClientRect();
                                         return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()`);
    await actions({ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
      { type: 'pointerMove', x: Math.round(box.x), y: Math.round(box.y) },
      { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] });
  };
  const press = (key) => actions({ type: 'key', id: 'keyboard', actions: [
    { type: 'keyDown', value: key }, { type: 'keyUp', value: key }] });
  return { context, evaluate, until, click, press, send: session.send };
}

const escape = '\uE00C';

// One run: the start, SECONDS of play, the end; what it measured.
async function run(page, seconds, endBy) {
  const startedAt = Date.now();
  await page.click('start');
  await page.until('window.demo.state === "running" && window.demo.frame > 20 && window.demo.played > 0', 10000,
                   'the run to play');
  const startMs = Date.now() - startedAt;
  const state = '({ t: performance.now(), played: demo.played, frame: demo.frame, underruns: demo.underruns, ' +
                'error: demo.error, rate: demo.rate })';
  const first = await page.evaluate(state);
  // Asked every 100 ms: the longest wait for an answer shows a page that hangs.
  let slowestMs = 0;
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    const asked = Date.now();
    await page.evaluate('1', 10000);
    slowestMs = Math.max(slowestMs, Date.now() - asked);
    await sleep(100);
  }
  const last = await page.evaluate(state);
  const wall = (last.t - first.t) / 1000;
  if (endBy === 'stop') await page.click('stop');
  else await page.press(escape);
  await page.until('window.demo.exitCode !== null', 10000, 'the program to exit');
  const exitCode = await page.evaluate('window.demo.exitCode');
  await page.until('!document.getElementById("start").disabled', 10000, 'the offer to start again');
  return { startMs, wall, played: last.played - first.played, rate: last.rate, frames: last.frame - first.frame,
           underruns: last.underruns, error: last.error, slowestMs, exitCode };
}

async function starts(page, count, seconds) {
  const runs = [];
  for (let i = 0; i < count; ++i) {
    const result = await run(page, seconds, i === count - 1 ? 'stop' : 'esc');
    runs.push(result);
    console.log('run_' + i + '=' + JSON.stringify(result));
  }
  const worst = (key, pick) => pick(...runs.map((r) => r[key]));
  console.log('runs=' + runs.length);
  console.log('exit_codes_nonzero=' + runs.filter((r) => r.exitCode !== 0).length);
  console.log('slowest_answer_ms=' + worst('slowestMs', Math.max));
  console.log('slowest_start_ms=' + worst('startMs', Math.max));
  console.log('lowest_played_ratio=' + Math.min(...runs.map((r) => r.played / (r.wall * r.rate))).toFixed(3));
  console.log('highest_played_ratio=' + Math.max(...runs.map((r) => r.played / (r.wall * r.rate))).toFixed(3));
  console.log('lowest_fps=' + Math.min(...runs.map((r) => r.frames / r.wall)).toFixed(1));
  console.log('most_underruns=' + worst('underruns', Math.max));
  console.log('errors=' + runs.filter((r) => r.error).map((r) => r.error).join(' | '));
  console.log('title=' + await page.evaluate('document.title'));
}

// The X screen before the start, while it plays and after the end, as
// OUT_DIR/firefox-NAME.png.
async function look(page, display, seconds) {
  const shoot = (name) => {
    const shot = spawnSync('import', ['-display', display, '-window', 'root', path.join(outDir, 'firefox-' + name + '.png')]);
    console.log('screenshot_' + name + '=' + (shot.status === 0 ? 'yes' : 'no'));
  };
  await sleep(500);
  shoot('ready');
  await page.click('start');
  await page.until('window.demo.state === "running" && window.demo.played > 0', 10000, 'the run to play');
  await sleep(seconds * 1000);
  shoot('running');
  console.log('notice=' + await page.evaluate('document.getElementById("notice").textContent'));
  console.log('sound=' + await page.evaluate('document.getElementById("sound").textContent'));
  await page.press(escape);
  await page.until('window.demo.exitCode !== null && !document.getElementById("start").disabled', 10000, 'the end');
  await sleep(300);
  shoot('exited');
  console.log('exit_code=' + await page.evaluate('window.demo.exitCode'));
  console.log('focused=' + await page.evaluate('document.activeElement.id'));
  console.log('focus_outline=' + await page.evaluate('getComputedStyle(document.activeElement).outlineStyle'));
}

async function fullscreen(page) {
  await page.click('start');
  await page.until('window.demo.state === "running" && window.demo.frame > 20', 10000, 'the run');
  await page.click('fullscreen');
  const frame = await page.evaluate('window.demo.frame');
  await sleep(1000);
  console.log('frames_after=' + (await page.evaluate('window.demo.frame') - frame));
  console.log('fullscreen=' + await page.evaluate('document.fullscreenElement ? document.fullscreenElement.id : ""'));
  console.log('notice=' + await page.evaluate('document.getElementById("notice").textContent'));
  console.log('overlay_hidden=' + await page.evaluate('document.getElementById("overlay").hidden'));
  await page.press(escape);
  await page.press(escape);
  await page.until('window.demo.exitCode !== null', 10000, 'the program to exit');
  console.log('exit_code=' + await page.evaluate('window.demo.exitCode'));
}

async function main() {
  if (!firefox || !siteDir || !outDir || !scenario) {
    console.error('usage: firefox_driver.js FIREFOX SITE_DIR OUT_DIR SCENARIO [ARGS]');
    process.exit(2);
  }
  fs.mkdirSync(outDir, { recursive: true });
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'firefox-driver-'));
  const profile = path.join(home, 'profile');
  const runtime = path.join(home, 'run');
  fs.mkdirSync(profile);
  fs.mkdirSync(runtime, { mode: 0o700 });
  writeProfile(profile);
  const server = await serveSite(process.env.PAGE_SITE || siteDir);
  let code = 0;
  try {
    const [, number] = await startUntil('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x800x24', '-nolisten', 'tcp'],
                                        process.env, 3, /^(\d+)\n/, 'Xvfb');
    const display = ':' + number;
    // PulseAudio of this run alone: its own socket, a null sink as the device.
    const socket = path.join(runtime, 'pulse');
    const pulseEnv = { ...process.env, HOME: home, XDG_RUNTIME_DIR: runtime, PULSE_RUNTIME_PATH: runtime };
    const pulse = spawn('pulseaudio', ['--daemonize=no', '-n', '--exit-idle-time=-1', '--disallow-exit',
                                       '--use-pid-file=no', '--system=no',
                                       '-L', 'module-native-protocol-unix auth-anonymous=1 socket=' + socket,
                                       '-L', 'module-null-sink sink_name=null rate=48000'],
                        { env: pulseEnv, stdio: ['ignore', 'ignore', 'pipe'], detached: true });
    children.push(pulse);
    let pulseText = '';
    pulse.stderr.on('data', (d) => { pulseText += d; });
    for (let i = 0; i < 100 && !fs.existsSync(socket); ++i) await sleep(50);
    if (!fs.existsSync(socket)) throw new Error('pulseaudio did not start: ' + pulseText.slice(-500));
    const env = { ...process.env, HOME: home, XDG_RUNTIME_DIR: runtime, DISPLAY: display,
                  PULSE_SERVER: 'unix:' + socket, MOZ_CRASHREPORTER_DISABLE: '1' };
    const headless = args.includes('headless');
    const [, endpoint] = await startUntil(firefox, ['--profile', profile, '--no-remote', '--new-instance',
                                                    '--remote-debugging-port=0', ...(headless ? ['--headless'] : []),
                                                    'about:blank'],
                                          env, 2, /WebDriver BiDi listening on (ws:\/\/[^\s]+)/, 'Firefox');
    const session = await bidi(endpoint);
    const page = await openPage(session);
    if (scenario === 'layout') {
      await page.send('browsingContext.setViewport', { context: page.context,
                                                       viewport: { width: Number(args[0]), height: Number(args[1]) } });
    }
    const query = '?' + (process.env.PAGE_QUERY || '');
    const begin = Date.now();
    // PAGE_URL: a page opened elsewhere (as a file, say) instead of ours.
    const base = process.env.PAGE_URL || 'http://127.0.0.1:' + server.address().port + '/index.html';
    await page.send('browsingContext.navigate', { context: page.context, wait: 'complete', url: base + query });
    await page.until('window.demo && window.demo.state === "ready"', 20000, 'the page to load');
    // Without a window manager no window has the X input focus, and a page
    // without it shows no focus ring: a real click on the page gives it, as a
    // user's first click does.
    const focus = headless ? { status: 0 } : spawnSync('xdotool', ['search', '--onlyvisible', '--name', 'gf1torus', 'windowfocus', '--sync',
                                        'mousemove', '--window', '%1', '20', '300', 'click', '1'], { env, timeout: 5000 });
    if (focus.status !== 0) console.error('firefox_driver: xdotool could not focus the window');
    console.log('ready_ms=' + (Date.now() - begin));
    console.log('user_agent=' + await page.evaluate('navigator.userAgent'));
    if (scenario === 'starts') await starts(page, Number(args[0]), Number(args[1]));
    else if (scenario === 'look') await look(page, display, Number(args[0]));
    else if (scenario === 'fullscreen') await fullscreen(page);
    else if (scenario === 'layout') {
      await layout(page, async () => {
        const shot = await page.send('browsingContext.captureScreenshot', { context: page.context });
        fs.writeFileSync(path.join(outDir, 'firefox-layout.png'), Buffer.from(shot.data, 'base64'));
      });
    }
    else throw new Error('unknown scenario ' + scenario);
    session.socket.close();
  } catch (error) {
    console.error('firefox_driver: ' + error.message);
    code = 1;
  }
  for (const child of children.reverse()) {
    try {
      process.kill(-child.pid, 'SIGTERM');
    } catch (error) {
      // already gone
    }
  }
  server.close();
  await sleep(300);
  fs.rmSync(home, { recursive: true, force: true, maxRetries: 5 });
  process.exit(code);
}
main();
