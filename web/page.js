// The page around kelvoran's canvas: keyboard, paste and a touch screen's
// keyboard into a queue the program takes its keys from, frames onto the
// canvas at whole-number scale (or below 1x where the window is too small),
// the bell, the ended notice, and the value files of drive C: read from the
// page's own folder.
"use strict";

const kelvoranPage = (() => {
  const canvas = document.getElementById("canvas");
  const save = document.getElementById("save");
  const touchKeys = document.getElementById("touch-keys");
  const context = canvas.getContext("2d", { alpha: false });
  const ended = document.getElementById("ended");
  const endedDetail = document.getElementById("ended-detail");
  const endedNote = document.getElementById("ended-note");
  const kEndedNote = endedNote.textContent;
  const queue = [];
  let wake = null;
  let audio = null;
  // What the browser test and the figures script read: times and counts.
  const stats = { firstFrame: null, lastKey: null, lastFrame: null, frames: 0, bells: 0 };

  const kPasteChunk = 256;  // characters per queued paste event
  const kScaleBasis = { width: 640, height: 480 };  // both screens get the same scale
  const kSmallestScale = 0.1;
  const kSideRoom = 8;  // CSS pixels left beside the canvas for its focus outline
  // What the touch field holds between keys: a character for Backspace to delete.
  const kTouchRest = " ";

  function push(input) {
    queue.push(input);
    if (wake) {
      const resume = wake;
      wake = null;
      resume();
    }
  }

  function waitForInput(milliseconds) {
    if (queue.length > 0) return Promise.resolve();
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
  // for 1x gets the fraction that fits rather than a screen cut off.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const help = document.getElementById("help").offsetHeight + 24;
    const room = Math.min(
        ((document.documentElement.clientWidth - kSideRoom) * ratio) / kScaleBasis.width,
        ((window.innerHeight - help) * ratio) / kScaleBasis.height);
    const scale = room >= 1 ? Math.floor(room) : Math.max(room, kSmallestScale);
    canvas.classList.toggle("reduced", scale < 1);
    canvas.style.width = `${(canvas.width * scale) / ratio}px`;
    canvas.style.height = `${(canvas.height * scale) / ratio}px`;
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
  }

  // The program stopped, or never started: said over the canvas, which would
  // otherwise stay still or black without a word.
  function showStopped(what) {
    const neverStarted = stats.firstFrame === null;
    endedDetail.textContent = `kelvoran ${neverStarted ? "could not start" : "stopped"}: ${what}`;
    endedNote.textContent = neverStarted && location.protocol === "file:"
        ? "This browser does not let a page opened from a file read the files beside it: " +
          "serve the folder with a static server (python3 -m http.server) and open it there."
        : "Reload the page to start again.";
    ended.hidden = false;
  }

  function hideEnded() {
    ended.hidden = true;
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
  // screen and the link, and the link takes its own Enter and Space. A touch
  // screen's keyboard names no key; what it types arrives in the touch field.
  function leftToBrowser(event) {
    if (event.key === "Tab" && !event.ctrlKey && !event.altKey) return true;
    if (event.target === save && (event.key === "Enter" || event.key === " ")) return true;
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
           stats };
})();

var Module = { kelvoranPage, canvas: document.getElementById("canvas"),
               onAbort: (what) => kelvoranPage.showStopped(String(what)) };
