// The card's output on the audio thread: plays the frames the page posts
// (interleaved stereo, Float32Array), in order, and reports after every
// render quantum how many it has played and how often it ran dry. The page
// runs the machine from those reports: what is played is what time it is.
'use strict';

class CardOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];
    this.offset = 0;     // into chunks[0], in samples
    this.queued = 0;     // frames waiting
    this.played = 0;     // frames played since the start
    this.underruns = 0;  // quanta that found too few frames, once playing
    this.playing = false;
    this.port.onmessage = (event) => {
      this.chunks.push(event.data);
      this.queued += event.data.length / 2;
      this.playing = true;
    };
  }

  process(inputs, outputs) {
    const left = outputs[0][0];
    const right = outputs[0][1] || left;
    const wanted = left.length;
    let i = 0;
    while (i < wanted && this.chunks.length > 0) {
      const chunk = this.chunks[0];
      let at = this.offset;
      while (i < wanted && at < chunk.length) {
        left[i] = chunk[at];
        right[i] = chunk[at + 1];
        at += 2;
        ++i;
      }
      if (at >= chunk.length) {
        this.chunks.shift();
        this.offset = 0;
      } else {
        this.offset = at;
      }
    }
    this.played += i;
    this.queued -= i;
    if (i < wanted) {
      left.fill(0, i);
      right.fill(0, i);
      if (this.playing) ++this.underruns;
    }
    this.port.postMessage({ played: this.played, underruns: this.underruns, queued: this.queued });
    return true;
  }
}

registerProcessor('card-output', CardOutput);
