// The page's sound: the engine's tune player and key synthesiser, in the audio thread.
// Every command from the page takes effect at the next block; nothing is queued ahead.
class ZirpelProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const {module, tune, voice} = options.processorOptions;
    let memory = null;
    const instance = new WebAssembly.Instance(module, {
      zirpel: new Proxy({}, {get: () => () => 0}),  // the page's side: not used here
      env: {emscripten_notify_memory_growth() {}},
      wasi_snapshot_preview1: {
        clock_time_get(id, precision, out) {
          new DataView(memory.buffer).setBigInt64(out, BigInt(Math.round(currentTime * 1e9)), true);
          return 0;
        },
        proc_exit() {},
      },
    });
    this.engine = instance.exports;
    memory = this.engine.memory;
    this.engine._initialize();
    this.engine.zp_audioopen(sampleRate);
    this.engine.zp_audiosetvoice(voice || 0);
    // A tune given at the start begins at the first sample (an offline render of Go!).
    if (tune) this.play(tune);
    this.port.onmessage = (event) => this.command(event.data);
  }

  // Steps into the engine's memory for the length of a call.
  withsteps(steps, use) {
    if (!steps || steps.length === 0) return use(0, 0);
    const pointer = this.engine.zp_alloc(steps.length * 4);
    new Int32Array(this.engine.memory.buffer, pointer, steps.length).set(steps);
    try { return use(pointer, steps.length / 3); } finally { this.engine.zp_free(pointer); }
  }

  play(steps) {
    const first = this.withsteps(steps, (p, n) => this.engine.zp_audioplaytune(p, n));
    this.port.postMessage({started: first, rate: sampleRate});
  }

  command(c) {
    const e = this.engine;
    switch (c.cmd) {
      case 'beep': e.zp_audiobeep(c.freq, c.ms, c.chained); break;
      case 'play': this.play(c.steps); break;
      case 'retune':
        this.withsteps(c.steps, (p, n) => this.withsteps(c.rounds, (q, m) => e.zp_audioretune(p, n, q, m)));
        break;
      case 'loop': e.zp_audiosetloop(c.on); break;
      case 'stop': e.zp_audiostop(); break;
      case 'voice': e.zp_audiosetvoice(c.voice); break;
    }
  }

  process(inputs, outputs) {
    const channels = outputs[0];
    const count = channels[0].length;
    const pointer = this.engine.zp_audiorender(count);
    const block = new Float32Array(this.engine.memory.buffer, pointer, count);
    for (const channel of channels) channel.set(block);
    return true;
  }
}
registerProcessor('zirpel', ZirpelProcessor);
