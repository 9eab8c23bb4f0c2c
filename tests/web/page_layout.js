// The page's controls on a screen of the viewport's size, for both browsers'
// drivers: every button's box before the start and while the program runs
// (with the sound's line shown), and what lies outside, off centre or moved.
// `page` offers evaluate(expression), until(expression, ms, what), click(id).
'use strict';

// The boxes of the page's controls, and what lies outside the viewport.
const boxes = `(() => {
  const width = document.documentElement.clientWidth, height = document.documentElement.clientHeight;
  const shown = [...document.querySelectorAll('button')].filter((b) => b.getClientRects().length > 0);
  const box = (e) => { const r = e.getBoundingClientRect(); return { id: e.id, x: r.x, y: r.y, w: r.width, h: r.height }; };
  const all = shown.map(box);
  const bar = all.filter((b) => b.id !== 'start');
  const left = Math.min(...bar.map((b) => b.x)), right = Math.max(...bar.map((b) => b.x + b.w));
  return { width, height, scrollWidth: document.documentElement.scrollWidth, boxes: all,
           outside: all.filter((b) => b.x < 0 || b.y < 0 || b.x + b.w > width || b.y + b.h > height).map((b) => b.id),
           barOffset: (left + right) / 2 - width / 2, smallest: Math.min(...all.map((b) => Math.min(b.w, b.h))),
           canvasBottom: document.getElementById('vga').getBoundingClientRect().bottom,
           barTop: document.getElementById('bar').getBoundingClientRect().top };
})()`;

// Prints the figures as key=value lines; `shoot` takes a screenshot while it runs.
async function layout(page, shoot) {
  const before = await page.evaluate(boxes);
  console.log('before=' + JSON.stringify(before));
  await page.click('start');
  await page.until('window.demo.state === "running" && document.getElementById("sound").textContent !== ""', 10000,
                   'the sound line');
  const running = await page.evaluate(boxes);
  console.log('running=' + JSON.stringify(running));
  await shoot();
  const moved = running.boxes.map((b) => {
    const was = before.boxes.find((o) => o.id === b.id);
    return was ? Math.max(Math.abs(b.x - was.x), Math.abs(b.y - was.y)) : 0;
  });
  console.log('outside=' + [...new Set([...before.outside, ...running.outside])].join(' '));
  console.log('scroll_width=' + Math.max(before.scrollWidth, running.scrollWidth));
  console.log('bar_offset_px=' + Math.max(Math.abs(before.barOffset), Math.abs(running.barOffset)).toFixed(1));
  console.log('moved_px=' + Math.max(...moved).toFixed(1));
  console.log('smallest_px=' + Math.min(before.smallest, running.smallest).toFixed(1));
  console.log('canvas_over_bar_px=' + Math.max(0, running.canvasBottom - running.barTop).toFixed(1));
  await page.click('stop');
  await page.until('window.demo.exitCode !== null', 10000, 'the program to exit');
  console.log('exit_code=' + await page.evaluate('window.demo.exitCode'));
}

module.exports = { layout };
