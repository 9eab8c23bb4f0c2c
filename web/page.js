// The page around the program: loads the machine (demo.js, demo.wasm), starts
// it on a click (browsers hold audio until a gesture), shows its frames on the
// canvas, plays the card through the audio worklet, passes keys and the
// buttons on, takes a module file (the picker or a drop on the page) and says
// how the program ended.
//
// Switches in the URL, for tests and measurements:
//   stopat=N  stop presenting after frame-loop iteration N (the canvas keeps it)
//   lead=N    card frames the machine runs ahead of what has been played
//   preroll=N card frames made before the first is played
//   starve=1  run the machine only once a frame, one render quantum ahead (the
//             worklet runs dry between two frames)
//   stalled=1 hold the audio context suspended, as a browser whose audio never
//             starts: nothing is played, the worklet never reports
'use strict';

(() => {
  const params = new URLSearchParams(location.search);
  const stopAt = Number(params.get('stopat') || 0);
  const starve = params.get('starve') === '1';
  const stalled = params.get('stalled') === '1';
  // The machine runs 2,048 card frames (66 ms at 30,870 Hz) ahead of what has
  // been played: the page's thread answers the worklet's reports within a few
  // ms, but a frame's work, a collection or a busy machine can hold it longer.
  // Measured here over a minute: 512 ran dry 22 times and 1,024 3 times with
  // the machine's 15 cores overloaded (load 19 to 25); 2,048 did not.
  const lead = starve ? 128 : Number(params.get('lead') || 2048);
  // At the start the audio device takes a burst to fill its own buffer:
  // 8,192 frames (265 ms) made before anything plays, once.
  const preroll = starve ? 0 : Number(params.get('preroll') || 8192);
  const silentStepMs = 100;  // the most a silent machine runs on at once
  // A context that has played nothing this long after the click will not:
  // the page says so and plays on silent.
  const audioStartMs = 4000;
  // A page opened as a file cannot fetch demo.wasm in chromium, nor load the
  // worklet's module: whatever fails to load there, this is the likely cause.
  const servedHint = location.protocol === 'file:' ? ' (open the page through a web server, not as a file)' : '';

  const $ = (id) => document.getElementById(id);
  const canvas = $('vga');
  const context2d = canvas.getContext('2d');
  const overlay = $('overlay');
  const status = $('status');
  const startButton = $('start');
  const muteButton = $('mute');
  const stopButton = $('stop');
  const noticeLine = document.querySelector('#notice span');
  const soundLine = $('sound');

  // What the page knows, for whoever looks (the tests do).
  const demo = window.demo = {
    state: 'loading', frame: 0, shown: 0, played: 0, underruns: 0, queued: 0, rate: 0, lead,
    exitCode: null, error: '', loadMs: 0, baseLatency: 0, outputLatency: 0, playing: '', notice: '',
  };

  // The running machine's counts and memory (null between runs), for a long
  // run's watcher.
  demo.counts = () => machine && {
    machineSeconds: machine._web_page_machine_seconds(), interrupts: machine._web_page_timer_interrupts(),
    biosTicks: machine._web_page_bios_ticks(), wasmBytes: machine.HEAPU8.buffer.byteLength,
  };

  function showError(message) {
    demo.error = message;
    overlay.hidden = false;
    $('error').textContent = message;
  }
  function cannotLoad(message) {
    demo.state = 'error';
    status.textContent = '';
    startButton.hidden = true;
    showError(message);
  }
  window.addEventListener('error', (event) => showError('Error: ' + event.message));
  window.addEventListener('unhandledrejection', (event) => showError('Error: ' + event.reason));

  let machine = null;  // the running module instance
  let next = null;     // a fresh instance, loaded ahead for the next start
  let audio = null;    // { context, node, gain, pending } once opened
  let muted = false;
  let keyBuffer = 0;
  let silentTimer = 0;
  let chosen = null;        // { name, bytes } of a module file that can play
  let startNext = false;    // a module given while the program ran: start it after the exit
  let noticeTimer = 0;
  let audioStartTimer = 0;

  function load() {
    return new Promise((resolve, reject) => {
      const begin = performance.now();
      const made = createDemo({
        locateFile: (name) => name,
        pageOpenAudio: openAudio,
        pageShowFrame: showFrame,
        pageAudio: takeAudio,
        pageExited: exited,
      });
      made.then((instance) => {
        demo.loadMs = performance.now() - begin;
        resolve(instance);
      }, reject);
    });
  }

  function ready(instance) {
    next = instance;
    demo.state = 'ready';
    status.textContent = demo.exitCode === null ? '' : status.textContent;
    startButton.disabled = false;
    startButton.focus();
    if (chosen) give(instance, chosen);
    showPlaying(instance);
    if (startNext) {
      startNext = false;
      start();
    }
  }

  // Hands a module file to an instance; the reason it cannot play, or ''.
  function give(instance, file) {
    const at = instance._malloc(file.bytes.length || 1);
    instance.HEAPU8.set(file.bytes, at);
    const refusal = instance.UTF8ToString(instance._web_choose_module(at, file.bytes.length));
    instance._free(at);
    return refusal;
  }

  function showPlaying(instance) {
    const name = chosen ? chosen.name : '';
    const at = instance._malloc(name.length * 3 + 1);
    instance.stringToUTF8(name, at, name.length * 3 + 1);
    const title = 'gf1torus: ' + instance.UTF8ToString(instance._web_module_title(at));
    instance._free(at);
    document.title = demo.playing = $('playing').textContent = title;
  }

  // One line above the picture, over the overlay too; gone after a while, or
  // (a lasting one) when the run it speaks of ends.
  function notice(text, lasting = false) {
    demo.notice = noticeLine.textContent = text;
    clearTimeout(noticeTimer);
    if (!lasting) noticeTimer = setTimeout(() => { noticeLine.textContent = ''; }, 6000);
  }

  // A module file from the picker or a drop: checked at once; one that can
  // play does so from the next start (a running program leaves its own way
  // first, as on a drop on the native window); one that cannot leaves
  // everything as it was, with the reason.
  function choose(file) {
    const instance = machine || next;
    if (!instance || startNext) return;
    file.arrayBuffer().then((buffer) => {
      const candidate = { name: file.name, bytes: new Uint8Array(buffer) };
      const refusal = give(instance, candidate);
      if (refusal) return notice('cannot play ' + file.name + ': ' + refusal);
      chosen = candidate;
      if (machine) {
        startNext = true;
        machine._web_page_stop();
      } else {
        showPlaying(instance);
      }
    }, (error) => notice('cannot read ' + file.name + ': ' + error));
  }

  function start() {
    if (!next) return;
    machine = next;
    next = null;
    keyBuffer = machine._malloc(64);
    demo.state = 'running';
    demo.frame = demo.shown = demo.played = demo.underruns = 0;
    demo.exitCode = null;
    overlay.hidden = true;
    startButton.disabled = true;
    stopButton.disabled = false;
    muteButton.disabled = false;
    soundLine.textContent = $('spoken').textContent = '';
    canvas.focus();
    clearTimeout(audioStartTimer);
    audioStartTimer = setTimeout(() => {
      if (machine && audio && audio.context && !audio.heard) silent("No sound: the browser's audio has not started.");
    }, audioStartMs);
    machine._web_page_run(lead, preroll);  // returns at the first frame's yield
  }

  // Called by the machine at its first keystroke check, start-up done.
  function openAudio(rate) {
    demo.rate = rate;
    audio = { context: null, node: null, gain: null, pending: [], heard: false };
    let context;
    try {
      context = new AudioContext({ sampleRate: rate, latencyHint: 'interactive' });
    } catch (error) {
      return silent('Audio refused (' + error.message + '); playing without sound.');
    }
    audio.context = context;
    if (!context.audioWorklet) return silent('Audio worklets need a secure page (https or localhost); playing without sound.');
    demo.baseLatency = context.baseLatency || 0;
    context.audioWorklet.addModule('card_output_worklet.js').then(() => {
      if (audio === null || audio.context !== context) return;
      const node = new AudioWorkletNode(context, 'card-output', { numberOfInputs: 0, outputChannelCount: [2] });
      const gain = context.createGain();
      gain.gain.value = muted ? 0 : 1;
      node.connect(gain).connect(context.destination);
      node.port.onmessage = (event) => { if (audio && audio.node === node) heard(event.data); };
      audio.node = node;
      audio.gain = gain;
      for (const chunk of audio.pending) node.port.postMessage(chunk, [chunk.buffer]);
      audio.pending = [];
    }, (error) => silent('Audio refused (' + error + ')' + servedHint + '; playing without sound.'));
    (stalled ? context.suspend() : context.resume())
      .catch((error) => silent('Audio refused (' + error + '); playing without sound.'));
  }

  // Without audio the wall clock runs the machine, at most silentStepMs at once.
  function silent(message) {
    // Above the picture, which goes on.
    demo.error = message;
    notice(message, true);
    soundLine.textContent = '';
    if (audio && audio.context) audio.context.close().catch(() => {});
    audio = null;
    let last = performance.now();
    let played = demo.played;
    clearInterval(silentTimer);
    silentTimer = setInterval(() => {
      const now = performance.now();
      played += Math.min(now - last, silentStepMs) * demo.rate / 1000;
      last = now;
      demo.played = Math.floor(played);
      if (machine) machine._web_page_played(demo.played);
    }, 10);
  }

  // The worklet's report after a render quantum.
  function heard(report) {
    demo.played = report.played;
    demo.underruns = report.underruns;
    demo.queued = report.queued;
    if (report.played > 0) audio.heard = true;
    if (!starve && machine) machine._web_page_played(report.played);
  }

  // The sound's delay (the worklet's queue and the browser's own latency)
  // and the underrun count, once a second. outputLatency is read only here,
  // and not in Firefox: there the getter waits for its audio threads, which
  // can wait for the page's thread, and the tab freezes for good. Measured
  // with a PulseAudio null sink: read at every report, about one run in three
  // froze; once a second on a loaded machine, 7 of 32 (each at the first start
  // in a fresh Firefox); never read, none of 30. Its delay shown there is the
  // part the page knows, "at least".
  const asksOutputLatency = !/\bFirefox\//.test(navigator.userAgent);
  setInterval(() => {
    if (demo.state !== 'running' || !audio || !audio.node || !audio.heard) return;
    if (asksOutputLatency) demo.outputLatency = audio.context.outputLatency || 0;
    const delayMs = (demo.queued / demo.rate + demo.baseLatency + demo.outputLatency) * 1000;
    soundLine.textContent = 'sound delay ' + (asksOutputLatency ? '' : 'at least ') + delayMs.toFixed(0) +
                            ' ms · underruns ' + demo.underruns;
  }, 1000);

  // The inspector's pause: the worklet holds instead of running dry.
  demo.pauseSound = (on) => {
    if (audio && audio.context) (on ? audio.context.suspend() : audio.context.resume()).catch(() => {});
  };

  function takeAudio(interleaved, frames) {
    if (audio === null) return;
    const samples = new Float32Array(frames * 2);
    const heap = machine.HEAP16;
    const first = interleaved >> 1;
    for (let i = 0; i < samples.length; ++i) samples[i] = heap[first + i] / 32768;
    if (audio.node) audio.node.port.postMessage(samples, [samples.buffer]);
    else if (audio.context) audio.pending.push(samples);
  }

  function showFrame(frame, rgba) {
    demo.frame = frame;
    if (stopAt > 0 && frame > stopAt) return;
    const pixels = new Uint8ClampedArray(machine.HEAPU8.buffer, rgba, 320 * 200 * 4);
    context2d.putImageData(new ImageData(pixels, 320, 200), 0, 0);
    demo.shown = frame;
    if (window.inspector) window.inspector.frame(machine);
    if (starve && machine) machine._web_page_played(demo.played);
  }

  function exited(code, message) {
    demo.state = 'exited';
    demo.exitCode = code;
    clearInterval(silentTimer);
    clearTimeout(audioStartTimer);
    soundLine.textContent = '';
    if (demo.notice === demo.error) notice('');  // what it said of the run's sound
    if (audio && audio.context) audio.context.close().catch(() => {});
    audio = null;
    machine = null;
    stopButton.disabled = true;
    muteButton.disabled = true;
    // Shown in the overlay, and said by a screen reader through a live region
    // that is there all along (the overlay's own appears with the text).
    status.textContent = $('spoken').textContent =
      'The program returned to DOS with exit code ' + code + '.' + (message ? ' (' + message + ')' : '');
    startButton.textContent = 'Start again';
    startButton.disabled = true;
    overlay.hidden = false;
    load().then(ready, (error) => cannotLoad('Cannot load the program: ' + error + servedHint));
  }

  function key(event) {
    if (!machine || demo.state !== 'running') return;
    if (event.altKey || event.ctrlKey || event.metaKey) return;  // the browser's own shortcuts
    if (event.code === 'F2') return;  // the inspector's (inspector.js)
    const character = event.key.length === 1 && event.key.charCodeAt(0) < 0x80 ? event.key.charCodeAt(0) : 0;
    machine.stringToUTF8(event.code, keyBuffer, 64);
    machine._web_page_key(keyBuffer, character);
    event.preventDefault();
  }

  startButton.addEventListener('click', start);
  $('module').addEventListener('click', () => $('module-file').click());
  $('module-file').addEventListener('change', (event) => {
    if (event.target.files.length > 0) choose(event.target.files[0]);
    event.target.value = '';
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    if (event.dataTransfer.files.length > 0) choose(event.dataTransfer.files[0]);
  });
  stopButton.addEventListener('click', () => { if (machine) machine._web_page_stop(); });
  muteButton.addEventListener('click', () => {
    muted = !muted;
    muteButton.textContent = muted ? 'Unmute' : 'Mute';
    if (audio && audio.gain) audio.gain.gain.value = muted ? 0 : 1;
  });
  // A refusal is one line above the picture, which goes on as it was.
  $('fullscreen').addEventListener('click', () => {
    if (document.fullscreenElement) return void document.exitFullscreen().catch(() => {});
    const refused = (error) => notice('Full screen refused' + (error && error.message ? ': ' + error.message : '') + '.');
    try {
      const asked = $('screen').requestFullscreen();
      if (asked) asked.catch(refused);
    } catch (error) {
      refused(error);
    }
  });
  window.addEventListener('keydown', key);

  if (typeof WebAssembly !== 'object') {
    demo.state = 'error';
    status.textContent = '';
    showError('This browser cannot run WebAssembly, which the program needs.');
    return;
  }
  const script = document.createElement('script');
  script.src = 'demo.js';
  script.onload = () => load().then(ready, (error) => cannotLoad('Cannot load the program: ' + error + servedHint));
  script.onerror = () => cannotLoad('Cannot load demo.js' + servedHint + '.');
  document.head.appendChild(script);
})();
