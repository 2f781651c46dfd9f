// The page's circuit simulator, off the page's own thread so that the page
// stays responsive while ngspice runs and a run that never ends can be
// stopped. The page hands it the compiled WebAssembly once, then netlists;
// each run answers what ngspice printed and the raw file it wrote.
import { Simulation } from "./engine/spice.mjs";

let simulation = null;
let memory = null;  // the simulator's WebAssembly memory, for its size

function instantiateWith(module) {
  return (imports, done) => {
    WebAssembly.instantiate(module, imports).then((instance) => {
      memory = Object.values(instance.exports).find((value) => value instanceof WebAssembly.Memory);
      done(instance);
    }, (error) => postMessage({ type: "fault", message: `the simulator did not start (${error})` }));
    return {};
  };
}

async function start(module) {
  Simulation.instantiateWasm = instantiateWith(module);
  simulation = new Simulation();
  const started = performance.now();
  await simulation.start();
  postMessage({ type: "started", milliseconds: performance.now() - started });
}

async function run(netlist) {
  // A run that writes no raw file must not find the last run's.
  try {
    simulation.spiceModule.FS.unlink("out.raw");
  } catch (missing) {
    // none yet
  }
  simulation.setNetList(netlist);
  const started = performance.now();
  await simulation.runSim();
  const rawFile = simulation.dataRaw instanceof Uint8Array ? simulation.dataRaw.slice() : new Uint8Array();
  const printed = new TextEncoder().encode(simulation.getInfo());
  postMessage({ type: "output", printed, rawFile, milliseconds: performance.now() - started,
                memoryBytes: memory ? memory.buffer.byteLength : 0 },
              [printed.buffer, rawFile.buffer]);
}

onmessage = ({ data }) => {
  const work = data.type === "start" ? start(data.module) : run(data.netlist);
  work.catch((error) => postMessage({ type: "fault", message: String(error) }));
};
