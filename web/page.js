// The page around kelvoran's canvas: keyboard, paste and a touch screen's
// keyboard into a queue the program takes its keys from, frames onto the
// canvas at whole-number scale (or below 1x where the window is too small)
// in a box of one size for every screen, the bell, the ended notice beside
// the screen, the value files of drive C: read from the page's own folder,
// and the circuit simulator for the design on screen, loaded when first
// asked for.
"use strict";

const kelvoranPage = (() => {
  const screenBox = document.getElementById("screen");
  const canvas = document.getElementById("canvas");
  const save = document.getElementById("save");
  const simulateBar = document.getElementById("simulate-bar");
  const simulateButton = document.getElementById("simulate");
  const simulateProgress = document.getElementById("simulate-progress");
  const simulateStatus = document.getElementById("simulate-status");
  const simulateFault = document.getElementById("simulate-fault");
  const simulationSection = document.getElementById("simulation");
  const simulationReport = document.getElementById("simulation-report");
  const timingDiagram = document.getElementById("timing-diagram");
  const touchKeys = document.getElementById("touch-keys");
  const context = canvas.getContext("2d", { alpha: false });
  const ended = document.getElementById("ended");
  const endedDetail = document.getElementById("ended-detail");
  const endedNote = document.getElementById("ended-note");
  const kEndedNote = endedNote.textContent;
  const queue = [];
  // The simulator's runs for the program to read: {serial, printed, rawFile}.
  const simulatorOutputs = [];
  let wake = null;
  let audio = null;
  // What the browser test and the figures script read: times and counts.
  const stats = { firstFrame: null, lastKey: null, lastFrame: null, frames: 0, bells: 0,
                  engineLoads: 0, simulatorStarts: 0, simulations: 0, simulateClick: null,
                  diagramShown: null, simulatorStartMs: null, runMs: null,
                  simulatorMemoryBytes: null };

  const kPasteChunk = 256;  // characters per queued paste event
  const kScaleBasis = { width: 640, height: 480 };  // both screens get the same scale
  const kSmallestScale = 0.1;
  const kSideRoom = 8;  // CSS pixels left beside the canvas for its focus outline
  // What the touch field holds between keys: a character for Backspace to delete.
  const kTouchRest = " ";

  function wakeProgram() {
    if (wake) {
      const resume = wake;
      wake = null;
      resume();
    }
  }

  function push(input) {
    queue.push(input);
    wakeProgram();
  }

  function waitForInput(milliseconds) {
    if (queue.length > 0 || simulatorOutputs.length > 0) return Promise.resolve();
    return new Promise((resolve) => {
      const timer = setTimeout(() => {
        wake = null;
        resolve();
      }, milliseconds);
      wake = () => {
        clearTimeout(timer);
        resolve();
      };
    });
  }

  // The largest whole-number scale that fits the window; a window too small
  // for 1x gets the fraction that fits rather than a screen cut off. The box
  // around the canvas keeps the graphics screen's size on the text screens
  // too, the canvas centred in it, so nothing around it moves between screens.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const below = document.getElementById("under-screen").offsetHeight +
                  document.getElementById("help").offsetHeight + 24;
    const room = Math.min(
        ((document.documentElement.clientWidth - kSideRoom) * ratio) / kScaleBasis.width,
        ((window.innerHeight - below) * ratio) / kScaleBasis.height);
    const scale = room >= 1 ? Math.floor(room) : Math.max(room, kSmallestScale);
    canvas.classList.toggle("reduced", scale < 1);
    canvas.style.width = `${(canvas.width * scale) / ratio}px`;
    canvas.style.height = `${(canvas.height * scale) / ratio}px`;
    screenBox.style.width = `${(kScaleBasis.width * scale) / ratio}px`;
    screenBox.style.height = `${(kScaleBasis.height * scale) / ratio}px`;
  }

  function showFrame(image) {
    if (canvas.width !== image.width || canvas.height !== image.height) {
      canvas.width = image.width;
      canvas.height = image.height;
      fit();
    }
    context.putImageData(image, 0, 0);
    const now = performance.now();
    if (stats.firstFrame === null) stats.firstFrame = now;
    stats.lastFrame = now;
    stats.frames += 1;
  }

  function flash() {
    canvas.classList.add("flash");
    setTimeout(() => canvas.classList.remove("flash"), 100);
  }

  // A short tone like the PC speaker's; a flash where the page has no sound.
  function bell() {
    stats.bells += 1;
    if (!audio) {
      flash();
      return;
    }
    const tone = audio.createOscillator();
    const volume = audio.createGain();
    tone.type = "square";
    tone.frequency.value = 800;
    volume.gain.value = 0.05;
    tone.connect(volume).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.12);
  }

  // Audio may only start after a key press, so it is made on the first one.
  function wakeAudio() {
    if (audio || !window.AudioContext) return;
    try {
      audio = new AudioContext();
    } catch (error) {
      audio = null;
    }
  }

  function readFile(url) {
    // XMLHttpRequest also reads file: URLs where the browser allows it.
    return new Promise((resolve) => {
      const request = new XMLHttpRequest();
      request.open("GET", url);
      request.responseType = "arraybuffer";
      request.onload = () => {
        const found = request.status === 200 || (request.status === 0 && request.response);
        resolve(found ? new Uint8Array(request.response) : null);
      };
      request.onerror = () => resolve(null);
      request.send();
    });
  }

  async function loadDrive(fs, root) {
    const names = document.body.dataset.driveFiles.split(" ").filter((name) => name);
    const contents = await Promise.all(names.map((name) => readFile(name)));
    names.forEach((name, index) => {
      const path = `${root}/${name}`;
      const folder = path.slice(0, path.lastIndexOf("/"));
      fs.mkdirTree(folder);
      try {
        fs.unlink(path);
      } catch (missing) {
        // not there yet
      }
      if (contents[index]) {
        fs.writeFile(path, contents[index]);
      } else {
        console.warn(`kelvoran: ${name} could not be read from the page's folder`);
      }
    });
  }

  function showEnded(detail) {
    endedDetail.textContent = detail;
    endedNote.textContent = kEndedNote;
    ended.hidden = false;
    simulateBar.hidden = true;
  }

  // The program stopped, or never started: said over the canvas, which would
  // otherwise stay still or black without a word.
  function showStopped(what) {
    const neverStarted = stats.firstFrame === null;
    endedDetail.textContent = `kelvoran ${neverStarted ? "could not start" : "stopped"}: ${what}`;
    endedNote.textContent = neverStarted && location.protocol === "file:"
        ? "This browser does not let a page opened from a file read the files beside it: " +
          "serve the folder with a static server (python3 -m http.server --bind 127.0.0.1) " +
          "and open it there."
        : "Reload the page to start again.";
    ended.hidden = false;
    simulateBar.hidden = true;
  }

  function hideEnded() {
    ended.hidden = true;
    simulateBar.hidden = false;
  }

  // Keys the browser keeps for itself: pasting goes through the paste event.
  function isPaste(event) {
    const key = event.key.toLowerCase();
    return (event.ctrlKey && !event.altKey && key === "v") || (event.shiftKey && key === "insert");
  }

  const kModifierKeys = new Set(["Shift", "Control", "Alt", "AltGraph", "Meta", "CapsLock",
                                 "NumLock", "ScrollLock", "OS", "Hyper", "Super"]);

  function pushKey(text, code = "") {
    stats.lastKey = performance.now();
    push({ pasted: false, text, code, ctrl: false, alt: false, shift: false });
  }

  // Keys the page leaves to the browser: Tab and Shift+Tab move between the
  // screen, the Simulate button and the link, and those two take their own
  // Enter and Space. A touch screen's keyboard names no key; what it types
  // arrives in the touch field.
  function leftToBrowser(event) {
    if (event.key === "Tab" && !event.ctrlKey && !event.altKey) return true;
    if ((event.target === save || event.target === simulateButton) &&
        (event.key === "Enter" || event.key === " ")) {
      return true;
    }
    return event.key === "Unidentified" || event.key === "Process";
  }

  window.addEventListener("keydown", (event) => {
    if (event.metaKey || event.isComposing || kModifierKeys.has(event.key)) return;
    if (leftToBrowser(event)) return;
    wakeAudio();
    if (isPaste(event)) return;
    event.preventDefault();
    stats.lastKey = performance.now();
    push({ pasted: false, text: event.key, code: event.code, ctrl: event.ctrlKey,
           alt: event.altKey, shift: event.shiftKey });
  });

  function restTouchKeys() {
    touchKeys.value = kTouchRest;
    touchKeys.setSelectionRange(kTouchRest.length, kTouchRest.length);
  }

  // What a touch keyboard typed into the field since it was last emptied:
  // its characters, a deleted rest as Backspace, a line break as Enter.
  function takeTouchKeys(inputType) {
    const value = touchKeys.value;
    if (inputType === "insertLineBreak") {
      pushKey("Enter", "Enter");
    } else if (!value.startsWith(kTouchRest)) {
      pushKey("Backspace", "Backspace");
    } else {
      for (const character of Array.from(value.slice(kTouchRest.length))) {
        pushKey(character === "\n" ? "Enter" : character);
      }
    }
    restTouchKeys();
  }

  // A tap on the screen brings up the touch screen's keyboard. The tap's
  // mouse events are held back: they would give the focus back to the canvas.
  canvas.addEventListener("touchend", (event) => {
    event.preventDefault();
    wakeAudio();
    restTouchKeys();
    touchKeys.focus({ preventScroll: true });
  });
  // A word being composed is taken once it is done.
  touchKeys.addEventListener("input", (event) => {
    if (!event.isComposing) takeTouchKeys(event.inputType);
  });
  touchKeys.addEventListener("compositionend", () => takeTouchKeys(""));

  window.addEventListener("paste", (event) => {
    const text = event.clipboardData ? event.clipboardData.getData("text") : "";
    event.preventDefault();
    const characters = Array.from(text);
    for (let at = 0; at < characters.length; at += kPasteChunk) {
      push({ pasted: true, text: characters.slice(at, at + kPasteChunk).join(""), code: "",
             ctrl: false, alt: false, shift: false });
    }
  });

  // The circuit simulator: ngspice built to WebAssembly (engine/), run in a
  // worker. Nothing of it is fetched until Simulate is first used; then its
  // WebAssembly is fetched with the progress shown, compiled once and kept,
  // and the started worker is kept for every later design. A run that does
  // not finish within the offer's time limit is stopped with its worker, and
  // the next run starts another from the compiled WebAssembly.
  const simulator = { module: null, worker: null };
  let offer = null;  // the design on screen: {serial, netlist, fault, milliseconds}
  let lastSerial = 0;
  let running = false;

  class SimulatorFault extends Error {}

  function setStatus(text) {
    simulateStatus.textContent = text;
  }

  function setFault(text) {
    simulateFault.textContent = text;
    simulateFault.hidden = text === "";
  }

  function megabytes(bytes) {
    return (bytes / 1e6).toFixed(1);
  }

  function showLoadProgress(received, total) {
    simulateProgress.hidden = false;
    if (total > 0) {
      simulateProgress.value = received / total;
    } else {
      simulateProgress.removeAttribute("value");
    }
    setStatus(total > 0 ? `Loading the simulator: ${megabytes(received)} of ${megabytes(total)} MB`
                        : `Loading the simulator: ${megabytes(received)} MB`);
  }

  function updateSimulateButton() {
    simulateButton.classList.toggle("offered", offer !== null);
    simulateButton.disabled = offer === null || offer.fault !== "" || running;
  }

  // How long the simulator's download may go without a byte before it is
  // given up: a connection that stalls would otherwise leave the progress
  // bar standing for good.
  const kDownloadSilenceMs = 20000;

  // The WebAssembly, compiled while it downloads, the bytes counted as they
  // come (the length is known where the server sends it uncompressed).
  async function compileSimulator() {
    const stop = new AbortController();
    let silence = null;
    const awaitBytes = () => {
      clearTimeout(silence);
      silence = setTimeout(() => stop.abort(), kDownloadSilenceMs);
    };
    const why = (error) => (stop.signal.aborted
        ? `no byte came for ${kDownloadSilenceMs / 1000} s` : error.message);
    awaitBytes();
    try {
      let response;
      try {
        response = await fetch("engine/spice.wasm", { signal: stop.signal });
      } catch (error) {
        throw new SimulatorFault(`engine/spice.wasm is out of reach (${why(error)})`);
      }
      if (!response.ok) {
        throw new SimulatorFault(`engine/spice.wasm: ${response.status} ${response.statusText}`);
      }
      const total = response.headers.get("Content-Encoding")
          ? 0 : Number(response.headers.get("Content-Length")) || 0;
      let received = 0;
      let lost = null;  // why the download broke off, where it did
      showLoadProgress(0, total);
      const download = response.body.getReader();
      const counted = new ReadableStream({
        async pull(controller) {
          let next;
          try {
            next = await download.read();
          } catch (error) {
            lost = error;
            throw error;
          }
          if (next.done) {
            clearTimeout(silence);
            controller.close();
            return;
          }
          awaitBytes();
          received += next.value.byteLength;
          showLoadProgress(received, total);
          controller.enqueue(next.value);
        },
        cancel(reason) {
          return download.cancel(reason);
        },
      });
      try {
        return await WebAssembly.compileStreaming(
            new Response(counted, { headers: { "Content-Type": "application/wasm" } }));
      } catch (error) {
        if (lost) {
          const part = total > 0 ? `${megabytes(received)} of ${megabytes(total)} MB`
                                 : `${megabytes(received)} MB`;
          throw new SimulatorFault(`engine/spice.wasm stopped coming after ${part} (${why(lost)})`);
        }
        throw new SimulatorFault(`engine/spice.wasm is no simulator (${error.message})`);
      }
    } finally {
      clearTimeout(silence);
    }
  }

  // A promise settled by a worker's next message or error, or rejected once
  // the page's bound has passed.
  function answer(worker, what, milliseconds) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        reject(new SimulatorFault(`the simulator did not ${what} within ` +
                                  `${milliseconds / 1000} s and was stopped`));
      }, milliseconds);
      worker.onmessage = ({ data }) => {
        clearTimeout(timer);
        if (data.type === "fault") {
          reject(new SimulatorFault(data.message));
        } else {
          resolve(data);
        }
      };
      worker.onerror = (event) => {
        clearTimeout(timer);
        event.preventDefault();
        reject(new SimulatorFault(event.message ||
                                  "simulator_worker.mjs or engine/spice.mjs did not load"));
      };
    });
  }

  async function startSimulator(module, milliseconds) {
    const worker = new Worker("simulator_worker.mjs", { type: "module" });
    const started = answer(worker, "start", milliseconds);
    worker.postMessage({ type: "start", module });
    try {
      stats.simulatorStartMs = (await started).milliseconds;
    } catch (fault) {
      worker.terminate();
      throw fault;
    }
    stats.simulatorStarts += 1;
    return worker;
  }

  async function runSimulator(netlist, milliseconds) {
    const worker = simulator.worker;
    const output = answer(worker, "finish", milliseconds);
    worker.postMessage({ type: "run", netlist });
    try {
      return await output;
    } catch (fault) {
      worker.terminate();
      simulator.worker = null;
      throw fault;
    }
  }

  async function simulate() {
    if (offer === null || offer.fault !== "" || running) return;
    const { serial, netlist, milliseconds } = offer;
    running = true;
    updateSimulateButton();
    setFault("");
    stats.simulateClick = performance.now();
    stats.diagramShown = null;
    try {
      if (!simulator.module) {
        simulator.module = await compileSimulator();
        stats.engineLoads += 1;
      }
      simulateProgress.hidden = true;
      if (!simulator.worker) {
        setStatus("Starting the simulator");
        simulator.worker = await startSimulator(simulator.module, milliseconds);
      }
      setStatus("Simulating");
      const output = await runSimulator(netlist, milliseconds);
      stats.simulations += 1;
      stats.runMs = output.milliseconds;
      stats.simulatorMemoryBytes = output.memoryBytes;
      if (offer !== null && offer.serial === serial) setStatus("Reading the simulation");
      simulatorOutputs.push({ serial, printed: output.printed, rawFile: output.rawFile });
      wakeProgram();
    } catch (fault) {
      simulateProgress.hidden = true;
      setStatus("");
      const reason = fault instanceof SimulatorFault ? fault.message : String(fault);
      if (offer !== null && offer.serial === serial) setFault(`Not simulated: ${reason}.`);
    } finally {
      running = false;
      // A design that has left the screen keeps no word of its run.
      if (offer === null || offer.serial !== serial) setStatus("");
      updateSimulateButton();
    }
  }

  // The program offers the design on its screen: its netlist and how long a
  // run of it may take, or why it has none. Answers the offer's number, which
  // its runs carry back.
  function offerSimulation(netlist, fault, milliseconds) {
    lastSerial += 1;
    offer = { serial: lastSerial, netlist, fault, milliseconds };
    stats.diagramShown = null;
    simulationSection.hidden = true;
    simulationReport.textContent = "";
    timingDiagram.replaceChildren();
    setStatus("");
    setFault(fault ? `This design cannot be simulated: ${fault}.` : "");
    updateSimulateButton();
    return lastSerial;
  }

  function withdrawSimulation() {
    offer = null;
    if (!running) setStatus("");
    setFault("");
    updateSimulateButton();
  }

  // The program read a run of the offer: the report --simulate prints and the
  // timing diagram --plot draws, as an SVG document, shown inline.
  function showSimulation(serial, report, diagram, pulse) {
    if (offer === null || offer.serial !== serial) return;
    const svg = new DOMParser().parseFromString(diagram, "image/svg+xml").documentElement;
    if (svg.nodeName !== "svg") {
      showSimulationFault(serial, "the timing diagram is not an SVG drawing");
      return;
    }
    simulationReport.textContent = report.replace(/^\n+/, "");
    timingDiagram.replaceChildren(document.importNode(svg, true));
    simulationSection.hidden = false;
    setStatus(`Simulated in ${Math.round(stats.runMs)} ms`);
    setFault(pulse ? "" : "No pulse: the simulated output gave no whole pulse in the time " +
                          "simulated (see the timing diagram).");
    stats.diagramShown = performance.now();
  }

  function showSimulationFault(serial, fault) {
    if (offer === null || offer.serial !== serial) return;
    setStatus("");
    setFault(`Not simulated: ${fault}.`);
  }

  simulateButton.addEventListener("click", () => {
    simulate();
  });

  // A page opened from a file may be kept from reading the files beside it.
  // Emscripten's loader then fails without a word (the browser mutes the
  // errors of such a page's scripts), so the page asks for the .wasm itself.
  if (location.protocol === "file:") {
    fetch("kelvoran.wasm").catch((error) => showStopped(`kelvoran.wasm is out of reach (${error})`));
  }
  window.addEventListener("resize", fit);
  save.addEventListener("click", (event) => {
    event.currentTarget.href = canvas.toDataURL("image/png");
  });
  fit();
  canvas.focus();

  return { queue, waitForInput, showFrame, bell, loadDrive, showEnded, hideEnded, showStopped,
           offerSimulation, withdrawSimulation, simulatorOutputs, showSimulation,
           showSimulationFault, stats };
})();

var Module = { kelvoranPage, canvas: document.getElementById("canvas"),
               onAbort: (what) => kelvoranPage.showStopped(String(what)) };
