// The page's side of the browser backend: WebGL 2 drawing of the draw list, texts drawn by
// the browser's own fonts into textures, Web Audio, and keeping the data folder in IndexedDB.
// Everything the game's C++ calls is a `tt_` function here.
mergeInto(LibraryManager.library, {
  $TT: {
    gl: null,
    program: null,
    buffer: null,
    indexBuffer: null,
    white: null,
    textures: [null],
    textCanvas: null,
    audio: null,
    sounds: {},
    playing: {},
    persist: {pending: false, running: false, again: false, done: 0, failed: 0},
    // A texture's slot; slots of freed textures are reused.
    keep: function(texture, width, height) {
      for (var i = 1; i < TT.textures.length; ++i) {
        if (!TT.textures[i]) {
          TT.textures[i] = {texture: texture, width: width, height: height};
          return i;
        }
      }
      TT.textures.push({texture: texture, width: width, height: height});
      return TT.textures.length - 1;
    },
    upload: function(source, width, height, pixels) {
      var gl = TT.gl;
      var texture = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, texture);
      TT.bound = null;
      gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
      if (pixels) {
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      } else {
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, source);
      }
      gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
      var pow2 = (width & (width - 1)) == 0 && (height & (height - 1)) == 0;
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, pixels || pow2 ? gl.LINEAR_MIPMAP_LINEAR : gl.LINEAR);
      if (pixels || pow2) gl.generateMipmap(gl.TEXTURE_2D);
      return texture;
    },
    // The game's rounded face, packed with the page; what it lacks the browser draws in the
    // next face that has it.
    fontFamily: '"Comfortaa", "DejaVu Sans", "Noto Sans", Roboto, Arial, sans-serif',
  },

  tt_gl_init__deps: ['$TT'],
  tt_gl_init: function() {
    var canvas = document.getElementById('canvas');
    var gl = canvas.getContext('webgl2', {alpha: false, antialias: false, premultipliedAlpha: true,
                                          preserveDrawingBuffer: true});
    if (!gl) return 0;
    TT.gl = gl;
    var vs = '#version 300 es\n' +
             'in vec2 position; in vec4 colour; in vec2 uv; uniform vec2 size;\n' +
             'out vec4 vColour; out vec2 vUv;\n' +
             'void main() { vColour = colour; vUv = uv;\n' +
             '  gl_Position = vec4(position.x / size.x * 2.0 - 1.0, 1.0 - position.y / size.y * 2.0, 0, 1); }\n';
    var fs = '#version 300 es\nprecision mediump float;\n' +
             'in vec4 vColour; in vec2 vUv; uniform sampler2D picture; out vec4 outColour;\n' +
             'void main() { vec4 t = texture(picture, vUv);\n' +
             '  outColour = vec4(t.rgb * vColour.rgb * vColour.a, t.a * vColour.a); }\n';
    function shader(type, text) {
      var s = gl.createShader(type);
      gl.shaderSource(s, text);
      gl.compileShader(s);
      if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) console.error(gl.getShaderInfoLog(s));
      return s;
    }
    var program = gl.createProgram();
    gl.attachShader(program, shader(gl.VERTEX_SHADER, vs));
    gl.attachShader(program, shader(gl.FRAGMENT_SHADER, fs));
    gl.bindAttribLocation(program, 0, 'position');
    gl.bindAttribLocation(program, 1, 'colour');
    gl.bindAttribLocation(program, 2, 'uv');
    gl.linkProgram(program);
    gl.useProgram(program);
    TT.program = program;
    TT.sizeLocation = gl.getUniformLocation(program, 'size');
    TT.buffer = gl.createBuffer();
    TT.indexBuffer = gl.createBuffer();
    var vao = gl.createVertexArray();
    gl.bindVertexArray(vao);
    gl.bindBuffer(gl.ARRAY_BUFFER, TT.buffer);
    gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, TT.indexBuffer);
    // A vertex: x, y (floats), r, g, b, a (bytes), u, v (floats): 20 bytes.
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 20, 0);
    gl.enableVertexAttribArray(1);
    gl.vertexAttribPointer(1, 4, gl.UNSIGNED_BYTE, true, 20, 8);
    gl.enableVertexAttribArray(2);
    gl.vertexAttribPointer(2, 2, gl.FLOAT, false, 20, 12);
    gl.enable(gl.BLEND);
    gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
    gl.enable(gl.SCISSOR_TEST);
    TT.white = TT.upload(null, 1, 1, new Uint8Array([255, 255, 255, 255]));
    return 1;
  },

  // Sizes the drawing buffer to the canvas's CSS box times the device's pixel ratio;
  // writes the buffer's and the CSS box's sizes.
  tt_canvas_fit__deps: ['$TT'],
  tt_canvas_fit: function(out) {
    var canvas = document.getElementById('canvas');
    var ratio = window.devicePixelRatio || 1;
    var cssW = Math.max(1, canvas.clientWidth), cssH = Math.max(1, canvas.clientHeight);
    var w = Math.max(1, Math.round(cssW * ratio)), h = Math.max(1, Math.round(cssH * ratio));
    if (canvas.width != w) canvas.width = w;
    if (canvas.height != h) canvas.height = h;
    HEAP32[out >> 2] = w;
    HEAP32[(out >> 2) + 1] = h;
    HEAPF32[(out >> 2) + 2] = cssW;
    HEAPF32[(out >> 2) + 3] = cssH;
  },

  tt_gl_texture_rgba__deps: ['$TT'],
  tt_gl_texture_rgba: function(pixels, width, height) {
    if (!TT.gl) return 0;
    var data = HEAPU8.subarray(pixels, pixels + width * height * 4);
    return TT.keep(TT.upload(null, width, height, data), width, height);
  },

  tt_gl_texture_free__deps: ['$TT'],
  tt_gl_texture_free: function(id) {
    var t = TT.textures[id];
    if (!t) return;
    if (TT.gl) TT.gl.deleteTexture(t.texture);
    if (TT.bound === t.texture) TT.bound = null;
    TT.textures[id] = null;
  },

  // Lines of `text` broken at newlines and, with a wrap width, between words.
  $ttLines: function(context, text, wrap) {
    var lines = [];
    text.split('\n').forEach(function(paragraph) {
      if (wrap <= 0) { lines.push(paragraph); return; }
      var line = '';
      paragraph.split(' ').forEach(function(word) {
        var tried = line ? line + ' ' + word : word;
        if (line && context.measureText(tried).width > wrap) {
          lines.push(line);
          line = word;
        } else {
          line = tried;
        }
      });
      lines.push(line);
    });
    return lines;
  },

  // White text on clear, to be tinted by the vertex colour; 0 for an empty text. Writes the
  // texture's width and height.
  tt_text_texture__deps: ['$TT', '$ttLines'],
  tt_text_texture: function(textPtr, pixelSize, bold, wrap, align, out) {
    var text = UTF8ToString(textPtr);
    if (!TT.gl || !text) return 0;
    if (!TT.textCanvas) TT.textCanvas = document.createElement('canvas');
    var canvas = TT.textCanvas;
    var context = canvas.getContext('2d');
    var font = (bold ? 'bold ' : '') + pixelSize + 'px ' + TT.fontFamily;
    context.font = font;
    var lines = ttLines(context, text, wrap);
    var lineHeight = Math.ceil(pixelSize * 1.17);
    var width = 1;
    lines.forEach(function(l) { width = Math.max(width, Math.ceil(context.measureText(l).width)); });
    var height = Math.max(1, lineHeight * lines.length);
    canvas.width = width;
    canvas.height = height;
    context.font = font;
    context.fillStyle = '#fff';
    context.textBaseline = 'middle';
    context.textAlign = align == 0 ? 'left' : align == 2 ? 'right' : 'center';
    var x = align == 0 ? 0 : align == 2 ? width : width / 2;
    lines.forEach(function(l, i) { context.fillText(l, x, i * lineHeight + lineHeight / 2); });
    HEAP32[out >> 2] = width;
    HEAP32[(out >> 2) + 1] = height;
    return TT.keep(TT.upload(canvas, width, height, null), width, height);
  },

  // Opens the packed faces before the first text is drawn, then calls `done`.
  tt_fonts_load: function(done) {
    var faces = [['/fonts/Comfortaa-Regular.ttf', '400'], ['/fonts/Comfortaa-Bold.ttf', '700']];
    var loads = faces.map(function(f) {
      try {
        var bytes = FS.readFile(f[0]);
        var face = new FontFace('Comfortaa', bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength),
                                {weight: f[1]});
        document.fonts.add(face);
        return face.load().catch(function() { console.warn('Cannot open font ' + f[0]); });
      } catch (e) {
        return Promise.resolve();
      }
    });
    Promise.all(loads).then(function() { {{{ makeDynCall('v', 'done') }}}(); });
  },

  tt_gl_begin__deps: ['$TT'],
  tt_gl_begin: function(width, height) {
    var gl = TT.gl;
    gl.viewport(0, 0, width, height);
    gl.scissor(0, 0, width, height);
    TT.clip = [0, 0, width, height];
    gl.uniform2f(TT.sizeLocation, width, height);
    gl.clearColor(0, 0, 0, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    TT.height = height;
  },

  // The whole frame's vertices and indices at once; batches then draw ranges of them.
  tt_gl_vertices__deps: ['$TT'],
  tt_gl_vertices: function(vertices, vertexBytes, indices, indexCount) {
    var gl = TT.gl;
    gl.bufferData(gl.ARRAY_BUFFER, HEAPU8.subarray(vertices, vertices + vertexBytes), gl.STREAM_DRAW);
    gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, HEAPU32.subarray(indices >> 2, (indices >> 2) + indexCount),
                  gl.STREAM_DRAW);
  },

  // Clip rectangles come with their origin at the upper left, as the draw list keeps them.
  tt_gl_clip__deps: ['$TT'],
  tt_gl_clip: function(x, y, w, h) {
    var box = [x, TT.height - y - h, Math.max(0, w), Math.max(0, h)];
    var c = TT.clip;
    if (c && c[0] == box[0] && c[1] == box[1] && c[2] == box[2] && c[3] == box[3]) return;
    TT.clip = box;
    TT.gl.scissor(box[0], box[1], box[2], box[3]);
  },

  tt_gl_fill__deps: ['$TT'],
  tt_gl_fill: function(x, y, w, h, r, g, b) {
    var gl = TT.gl;
    // The clip is kept here: asking WebGL for it would wait on the GPU process.
    var box = TT.clip;
    var x0 = Math.max(box[0], Math.round(x)), y0 = Math.max(box[1], Math.round(TT.height - y - h));
    var x1 = Math.min(box[0] + box[2], Math.round(x + w)), y1 = Math.min(box[1] + box[3], Math.round(TT.height - y));
    if (x1 <= x0 || y1 <= y0) return;
    gl.scissor(x0, y0, x1 - x0, y1 - y0);
    gl.clearColor(r / 255, g / 255, b / 255, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    gl.scissor(box[0], box[1], box[2], box[3]);
  },

  tt_gl_triangles__deps: ['$TT'],
  tt_gl_triangles: function(texture, firstIndex, indexCount) {
    var gl = TT.gl;
    var t = texture ? TT.textures[texture] : null;
    texture = t ? t.texture : TT.white;
    if (TT.bound !== texture) {
      gl.bindTexture(gl.TEXTURE_2D, texture);
      TT.bound = texture;
    }
    gl.drawElements(gl.TRIANGLES, indexCount, gl.UNSIGNED_INT, firstIndex * 4);
  },

  // The first frame is a moment the page (and its test) can see.
  tt_first_frame: function() {
    if (Module.ttFirstFrameAt === undefined) {
      Module.ttFirstFrameAt = performance.now();
      if (Module.onFirstFrame) Module.onFirstFrame();
    }
  },

  // Sound: clips decoded by the browser from the packed files, one source per channel.
  $ttAudio: function() {
    if (!TT.audio) {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      TT.audio = new Context();
      // Browsers start sound only after the player's first touch or key.
      var resume = function() { if (TT.audio.state != 'running') TT.audio.resume(); };
      ['pointerdown', 'touchend', 'keydown'].forEach(function(type) {
        window.addEventListener(type, resume, {capture: true});
      });
    }
    return TT.audio;
  },

  tt_audio_available__deps: ['$TT', '$ttAudio'],
  tt_audio_available: function() {
    return ttAudio() ? 1 : 0;
  },

  // A player's sounds go through its gain, so one volume covers its clip and its one-shots.
  $ttPlayer__deps: ['$TT', '$ttAudio'],
  $ttPlayer: function(id) {
    var context = ttAudio();
    if (!context) return null;
    var p = TT.playing[id];
    if (!p) {
      var gain = context.createGain();
      gain.connect(context.destination);
      p = TT.playing[id] = {gain: gain, main: null, shots: []};
    }
    return p;
  },

  // Calls `use` with the decoded clip once it is there (decoding is the browser's, and
  // takes a moment the first time).
  $ttSound__deps: ['$TT', '$ttAudio'],
  $ttSound: function(path, use) {
    var context = ttAudio();
    var sound = TT.sounds[path];
    if (sound && sound.buffer) { use(sound.buffer); return; }
    if (sound) { sound.waiting.push(use); return; }
    sound = TT.sounds[path] = {buffer: null, waiting: [use]};
    var bytes;
    try {
      bytes = FS.readFile(path);
    } catch (e) {
      console.warn('Cannot load sound ' + path);
      return;
    }
    context.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength),
      function(buffer) {
        sound.buffer = buffer;
        sound.waiting.forEach(function(f) { f(buffer); });
        sound.waiting = [];
      },
      function() { console.warn('Cannot decode sound ' + path); sound.waiting = []; });
  },

  tt_audio_play__deps: ['$TT', '$ttPlayer', '$ttSound'],
  tt_audio_play: function(pathPtr, volume, loop, id) {
    var p = ttPlayer(id);
    if (!p) return;
    p.gain.gain.value = volume;
    if (p.main) { try { p.main.stop(); } catch (e) {} p.main = null; }
    var token = p.token = (p.token || 0) + 1;
    ttSound(UTF8ToString(pathPtr), function(buffer) {
      if (p.token !== token) return;  // stopped or replaced while it decoded
      var source = TT.audio.createBufferSource();
      source.buffer = buffer;
      source.loop = !!loop;
      source.connect(p.gain);
      source.onended = function() { if (p.main === source) p.main = null; };
      p.main = source;
      source.start();
    });
  },

  tt_audio_one_shot__deps: ['$TT', '$ttPlayer', '$ttSound'],
  tt_audio_one_shot: function(pathPtr, volume, scale, id) {
    var p = ttPlayer(id);
    if (!p) return;
    p.gain.gain.value = volume;
    var token = p.token || 0;
    ttSound(UTF8ToString(pathPtr), function(buffer) {
      if ((p.token || 0) !== token) return;
      var source = TT.audio.createBufferSource(), gain = TT.audio.createGain();
      gain.gain.value = scale;
      source.buffer = buffer;
      source.connect(gain);
      gain.connect(p.gain);
      p.shots.push(source);
      source.onended = function() { p.shots = p.shots.filter(function(s) { return s !== source; }); };
      source.start();
    });
  },

  tt_audio_stop__deps: ['$TT'],
  tt_audio_stop: function(id) {
    var p = TT.playing[id];
    if (!p) return;
    p.token = (p.token || 0) + 1;
    var all = p.shots.concat(p.main ? [p.main] : []);
    all.forEach(function(s) { try { s.stop(); } catch (e) {} });
    p.main = null;
    p.shots = [];
  },

  tt_audio_volume__deps: ['$TT'],
  tt_audio_volume: function(id, volume) {
    var p = TT.playing[id];
    if (p) p.gain.gain.value = volume;
  },

  // The data folder lives in IndexedDB: written files reach it shortly after each atomic
  // write (write aside, rename, then this sync), and at once when the page is hidden.
  tt_persist_mount__deps: ['$TT'],
  tt_persist_mount: function(folderPtr, done) {
    var folder = UTF8ToString(folderPtr);
    try { FS.mkdir(folder); } catch (e) {}
    try {
      FS.mount(IDBFS, {}, folder);
    } catch (e) {
      console.warn('No IndexedDB: saves last only as long as the page');
      {{{ makeDynCall('vi', 'done') }}}(0);
      return;
    }
    FS.syncfs(true, function(error) {
      if (error) console.warn('Cannot read the saved data: ' + error);
      var run = function() {
        TT.persist.running = true;
        TT.persist.pending = false;
        FS.syncfs(false, function(e) {
          TT.persist.running = false;
          if (e) { TT.persist.failed++; console.warn('Cannot keep the saved data: ' + e); }
          else TT.persist.done++;
          if (TT.persist.again) { TT.persist.again = false; run(); }
        });
      };
      TT.persist.soon = function() {
        if (TT.persist.running) { TT.persist.again = true; return; }
        if (TT.persist.pending) return;
        TT.persist.pending = true;
        setTimeout(run, 50);
      };
      // The game's atomic writes call this once their rename is done.
      Module.ttPersistSoon = TT.persist.soon;
      TT.persist.now = function() {
        if (TT.persist.running) { TT.persist.again = true; return; }
        run();
      };
      Module.ttPersistState = function() {
        return {pending: TT.persist.pending || TT.persist.running || TT.persist.again,
                done: TT.persist.done, failed: TT.persist.failed};
      };
      {{{ makeDynCall('vi', 'done') }}}(error ? 0 : 1);
    });
  },

  tt_persist_now__deps: ['$TT'],
  tt_persist_now: function() {
    if (TT.persist.now) TT.persist.now();
  },
});
