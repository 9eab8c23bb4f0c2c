// The inspector's panels in the page, beside the picture (below it on a
// narrow screen): the pattern, the voices, the last second's timer
// interrupts, the card's output, pause and steps. Everything shown comes from
// the machine's snapshot, which the program's module exports as JSON
// (web/page_inspector.cpp); this file only draws it. Opened by its button
// and by F2 (a key the program never gets).
'use strict';

window.inspector = (() => {
  const timelineColumns = 1000;  // interrupts shown, about a second
  const columnsPerStrip = 500;
  const stripHeight = 40;
  const kinds = ['foreground', 'eoi', 'timer', 'dram', 'tick', 'phase4', 'phase5', 'other'];
  const colours = {
    foreground: '#e6e6e6', eoi: '#969696', timer: '#eb5050', dram: '#cd5fe1',
    tick: '#f0c83c', phase4: '#5a96ff', phase5: '#5adc78', other: '#646464',
  };

  let machine = null;  // the module instance whose frames arrive
  let open = false;
  let paused = false;
  let version = -1;
  const timeline = [];
  const state = { open: false, paused: false, snapshot: null };

  const style = document.createElement('style');
  style.textContent = `
    #inspector { display: none; box-sizing: border-box; padding: 0.4rem 0.6rem; background: #111; color: #ccc;
                 font: 12px/1.35 ui-monospace, 'DejaVu Sans Mono', monospace; overflow: auto; }
    body.inspecting #inspector { display: block; width: 35rem; max-height: 100%; align-self: stretch; }
    body.inspecting #vga { width: min(calc(100vw - 36rem), calc((100vh - 3rem) * 4 / 3)); }
    #inspector h2 { font-size: 12px; margin: 0.5rem 0 0.2rem; color: #8cf; border-bottom: 1px solid #333; }
    #inspector .controls { display: flex; flex-wrap: wrap; gap: 0.3rem; align-items: center; }
    #inspector button { padding: 0.2rem 0.6rem; font-size: 12px; }
    #inspector table { border-collapse: collapse; }
    #inspector td, #inspector th { padding: 0 0.5rem 0 0; white-space: pre; text-align: left; }
    #inspector tr.playing { background: #46468c; color: #fff; }
    #inspector .voice { display: flex; gap: 0.4rem; align-items: center; white-space: pre; }
    #inspector .bar { position: relative; display: inline-block; height: 10px; background: #28283a; }
    #inspector .bar span { position: absolute; top: 0; bottom: 0; }
    #inspector canvas { image-rendering: auto; aspect-ratio: auto; width: auto; height: auto; max-width: 100%; }
    @media (max-width: 52rem) {
      body.inspecting { height: auto; }
      body.inspecting #screen { flex-direction: column; flex: none; container-type: normal; }
      body.inspecting #vga { width: 100vw; }
      body.inspecting #inspector { width: 100%; max-height: none; }
      #bar { flex-wrap: wrap; height: auto; min-height: 3rem; }
    }`;
  document.head.appendChild(style);

  const panel = document.createElement('aside');
  panel.id = 'inspector';
  panel.setAttribute('aria-label', 'Inspector');
  panel.innerHTML = `
    <div class="controls"><span id="inspector-position"></span></div>
    <div class="controls">
      <button id="inspector-pause">Pause</button>
      <button id="inspector-tick" disabled>Step tick</button>
      <button id="inspector-row" disabled>Step row</button>
    </div>
    <h2>Pattern</h2><table id="inspector-pattern"></table>
    <h2>Voices</h2><div id="inspector-voices"></div>
    <h2>Timer interrupts, the last second</h2>
    <canvas id="inspector-timeline" width="${columnsPerStrip}" height="${2 * (stripHeight + 4)}"></canvas>
    <div id="inspector-legend"></div>
    <h2>Card output and timer</h2>
    <canvas id="inspector-scope" width="256" height="64"></canvas>
    <div id="inspector-output"></div>`;
  const screen = document.getElementById('screen');
  screen.appendChild(panel);
  const $ = (id) => document.getElementById(id);
  $('inspector-legend').innerHTML = [['tick', 'tick'], ['phase4', 'phase 4'], ['phase5', 'phase 5'], ['dram', 'DRAM'],
    ['eoi', 'end of interrupt'], ['timer', 'timer']]
    .map(([k, name]) => `<span style="color:${colours[k]}">■</span> ${name}`).join('  ');

  const hex = (value, digits) => value.toString(16).toUpperCase().padStart(digits, '0');
  const text = (s) => String(s).replace(/[&<>]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;' })[c]);

  function drawPosition(s) {
    $('inspector-position').textContent = s.row < 0
      ? `order -/${s.song_length}  ${s.playing ? 'starting' : 'not playing'}`
      : `order ${s.order}/${s.song_length}  pattern ${s.pattern}  row ${s.row}  tick ${s.tick}/${s.speed}  ` +
        `${s.tick_rate_hz} Hz  frame ${s.frame}`;
  }

  function drawPattern(s) {
    const head = '<tr><th>row</th>' + s.channels.map((c, i) => `<th>${i + 1}</th>`).join('') + '</tr>';
    const rows = s.rows.map((r) => {
      const cells = r.cells.map((c) => {
        const sample = c.sample ? hex(c.sample, 2) : '..';
        const effect = c.effect || c.parameter ? hex(c.effect, 1) + hex(c.parameter, 2) : '...';
        return `<td>${text(c.note)} ${sample} ${effect}</td>`;
      }).join('');
      const playing = r.row === s.row;
      return `<tr${playing ? ' class="playing"' : ''}><td>${playing ? '>' : ' '}${String(r.row).padStart(2, '0')}</td>${cells}</tr>`;
    }).join('');
    $('inspector-pattern').innerHTML = head + rows;
  }

  function drawVoices(s) {
    const lines = s.voices.filter((v) => v.running || v.ramping).map((v) => {
      const lo = Math.min(v.sample_start, v.loop_start);
      const span = Math.max(1, v.end - lo);
      const at = (address) => (Math.min(1, Math.max(0, (address - lo) / span)) * 100).toFixed(1) + '%';
      const bar = `<span class="bar" style="width:10rem" title="position ${v.position}, start ${v.sample_start}, loop ${v.loop_start}, end ${v.end}">` +
        `<span style="left:${at(v.sample_start)};width:calc(${at(v.position)} - ${at(v.sample_start)});background:#508ce6"></span>` +
        (v.looped ? `<span style="left:${at(v.loop_start)};width:2px;background:#f0c83c"></span>` : '') +
        `<span style="right:0;width:2px;background:#eb5050"></span></span>`;
      const volume = `<span class="bar" style="width:5rem" title="volume ${v.volume}, to ${v.ramp_target}">` +
        `<span style="left:0;width:${(v.volume / 4095 * 100).toFixed(1)}%;background:${v.ramping ? '#f0c83c' : '#5adc78'}"></span>` +
        `<span style="left:${(v.ramp_target / 4095 * 100).toFixed(1)}%;width:2px;background:#fff"></span></span>`;
      return `<div class="voice">${String(v.voice).padStart(2)} ${v.looped ? 'loop' : 'once'} ${bar} ` +
        `${v.frequency_hz.toFixed(2).padStart(9)} Hz ${volume} pan ${String(v.pan).padStart(2)}</div>`;
    });
    $('inspector-voices').innerHTML = lines.length ? lines.join('') : `<div>no voice sounds (${s.active_voices} active)</div>`;
  }

  function drawTimeline() {
    const canvas = $('inspector-timeline');
    const g = canvas.getContext('2d');
    g.fillStyle = '#000';
    g.fillRect(0, 0, canvas.width, canvas.height);
    for (let strip = 0; strip < 2; ++strip) {
      g.fillStyle = '#19191f';
      g.fillRect(0, strip * (stripHeight + 4), columnsPerStrip, stripHeight);
    }
    const offset = timelineColumns - timeline.length;  // the newest at the right
    timeline.forEach((interrupt, i) => {
      const column = offset + i;
      const x = column % columnsPerStrip;
      const top = Math.floor(column / columnsPerStrip) * (stripHeight + 4);
      let y = top + stripHeight;
      interrupt.accesses.forEach((count, k) => {
        if (!count || y <= top) return;
        const h = Math.min(count, y - top);
        g.fillStyle = colours[kinds[k]];
        g.fillRect(x, y - h, 1, h);
        y -= h;
      });
      if (interrupt.work === 'row') { g.fillStyle = '#fff'; g.fillRect(x, top, 1, 3); }
      if (interrupt.bios_chained) { g.fillStyle = '#eb5050'; g.fillRect(x, top, 1, 6); }
    });
  }

  function drawOutput(s) {
    const canvas = $('inspector-scope');
    const g = canvas.getContext('2d');
    g.fillStyle = '#141814';
    g.fillRect(0, 0, canvas.width, canvas.height);
    const mid = canvas.height / 2;
    for (const [points, colour] of [[s.output.left, '#5adc78'], [s.output.right, '#eb6e5a']]) {
      g.strokeStyle = colour;
      g.beginPath();
      points.forEach((v, i) => {
        const x = i * canvas.width / (points.length - 1);
        const y = mid - v * mid / 32768;
        if (i === 0) g.moveTo(x, y); else g.lineTo(x, y);
      });
      g.stroke();
    }
    const db = (peak) => (peak <= 0 ? -99 : 20 * Math.log10(peak / 32768)).toFixed(1);
    const t = s.timer;
    $('inspector-output').innerHTML =
      `<div>${s.output.rate_hz} Hz, ${s.active_voices} voices; peak left ${db(s.output.peak_left)} dBFS, right ${db(s.output.peak_right)} dBFS</div>` +
      `<div>last second: ${t.interrupts_last_second} interrupts, ${t.ticks_last_second} ticks, ` +
      `${t.phases_last_second} voice-update phases, ${t.bios_chained_last_second} BIOS calls</div>` +
      `<div>in all: ${t.interrupts} interrupts, ${t.ticks} ticks, ${t.rows} rows, BIOS tick count ${t.bios_ticks}</div>`;
  }

  // Draws the latest snapshot if the machine took a new one.
  function refresh() {
    if (!open || !machine) return;
    const taken = machine._web_inspect_version();
    if (taken === version) return;
    version = taken;
    const json = machine.UTF8ToString(machine._web_inspect_snapshot());
    if (!json) return;
    const s = JSON.parse(json);
    state.snapshot = s;
    for (const interrupt of s.interrupts) timeline.push(interrupt);
    if (timeline.length > timelineColumns) timeline.splice(0, timeline.length - timelineColumns);
    drawPosition(s);
    drawPattern(s);
    drawVoices(s);
    drawTimeline();
    drawOutput(s);
  }

  function setPaused(on) {
    paused = state.paused = on && open && machine !== null;
    if (machine) machine._web_inspect_pause(paused ? 1 : 0);
    $('inspector-pause').textContent = paused ? 'Resume' : 'Pause';
    $('inspector-tick').disabled = $('inspector-row').disabled = !paused;
    if (window.demo && window.demo.pauseSound) window.demo.pauseSound(paused);
    if (paused) requestAnimationFrame(function poll() {
      refresh();
      if (paused) requestAnimationFrame(poll);
    });
  }

  function toggle() {
    open = state.open = !open;
    document.body.classList.toggle('inspecting', open);
    if (!open) setPaused(false);
    if (machine) machine._web_inspect_open(open ? 1 : 0);
    version = -1;
    timeline.length = 0;
  }

  // The page's hook at every frame shown.
  function frame(instance) {
    if (instance !== machine) {  // a new run: a fresh module instance
      machine = instance;
      paused = false;
      version = -1;
      timeline.length = 0;
      if (open) machine._web_inspect_open(1);
    }
    refresh();
  }

  $('inspector-pause').addEventListener('click', () => setPaused(!paused));
  $('inspector-tick').addEventListener('click', () => machine && machine._web_inspect_step(1));
  $('inspector-row').addEventListener('click', () => machine && machine._web_inspect_step(2));
  window.addEventListener('keydown', (event) => {
    if (event.code !== 'F2') {
      if (paused) setPaused(false);  // the program's key: a paused program would not see it
      return;
    }
    event.preventDefault();
    if (!event.repeat) toggle();
  });
  const stop = document.getElementById('stop');
  if (stop) stop.addEventListener('click', () => { if (paused) setPaused(false); });
  const button = document.getElementById('inspect');
  if (button) button.addEventListener('click', toggle);

  return { frame, toggle, state };
})();
