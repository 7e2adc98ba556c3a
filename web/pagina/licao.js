// The page as a lecture's instrument: the curvatures along the profile (#grafico), the
// osculating circles and Dupin's indicatrix at the picked point (named in #sonda), the Gauss
// map (#gauss), Gauss-Bonnet (#integral), and the layout for a projector or a phone (#aula).
// Every number comes from the program (ponte_licao.cpp); this file draws and passes settings.
// In the address: grafico=K,H  banda=a,b  circulos=1  indicatriz=1  gauss=1  aula=1.
'use strict';

(() => {
  const QUANTIDADES = ['K', 'H', 'k1', 'k2'];
  const UNIDADES = { K: '1/units²', H: '1/units', k1: '1/units', k2: '1/units' };
  const CORES_Q = { K: '#c0392b', H: '#2c6fbb', k1: '#d35400', k2: '#0097a7' };
  const PADROES_L = { grafico: 'K', banda: '', circulos: '0', indicatriz: '0', gauss: '0', aula: '0' };
  const licao = { ...PADROES_L };
  const NUM = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;
  const ns = 'http://www.w3.org/2000/svg';
  const PI = Math.PI;
  let curvas = null;       // the program's samples along t for the profile `chavePerfil`
  let chavePerfil = '';
  let chavePonto = '';     // the pick, profile and settings the circles were last drawn for
  let noPonto = null;      // what the program said about the picked point
  let ultimoEstado = null;
  let leitura = null;      // the values under the pointer on the plot
  let arrastoBanda = null; // [t0, t1] while a band is dragged on the plot

  const id = (x) => document.getElementById(x);
  function elem(tag, atributos, ...filhos) {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(atributos || {})) e.setAttribute(k, v);
    for (const f of filhos) e.append(f);
    return e;
  }
  function svgEl(tag, atributos, texto) {
    const e = document.createElementNS(ns, tag);
    for (const [k, v] of Object.entries(atributos || {})) e.setAttribute(k, String(v));
    if (texto !== undefined) e.textContent = texto;
    return e;
  }
  const chamaL = (nome, tipos, args) => Module.ccall(nome, 'string', tipos || [], args || []);
  const g6 = (x) => (x === null ? '∞' : Number(x.toPrecision(6)).toString());
  const g9 = (x) => (x === null ? '∞' : Number(x.toPrecision(9)).toString());
  const emPi = (x) => Number((x / PI).toPrecision(9)).toString() + 'π';

  // ---- Settings: checked, kept in the address, restored ----

  function confereL(nome, texto) {
    if (nome === 'grafico') {
      const partes = texto === '' ? [] : texto.split(',');
      if (!partes.every((q) => QUANTIDADES.includes(q)) || new Set(partes).size !== partes.length)
        return { erro: 'grafico must be a list of K, H, k1, k2 separated by commas' };
      return { valor: QUANTIDADES.filter((q) => partes.includes(q)).join(',') };
    }
    if (nome === 'banda') {
      if (texto === '') return { valor: '' };
      const m = /^([^,]+),([^,]+)$/.exec(texto);
      const v = m ? [m[1], m[2]].map((x) => (NUM.test(x.trim()) ? Number(x) : NaN)) : [NaN, NaN];
      if (!(v[0] >= 0 && v[1] <= 1 && v[0] < v[1])) return { erro: 'banda must be a,b with 0 <= a < b <= 1' };
      return { valor: v.map((x) => Number(x.toPrecision(12))).join(',') };
    }
    return texto === '0' || texto === '1' ? { valor: texto } : { erro: `${nome} must be 0 or 1` };
  }

  function guardaL() {
    endereco.define(Object.fromEntries(Object.keys(PADROES_L).map((nome) => [nome, licao[nome]])), PADROES_L);
  }

  function aviso(texto) {
    const a = id('avisos');
    a.textContent = (a.hidden || !a.textContent ? '' : a.textContent + ' ') + texto;
    a.hidden = false;
  }

  function define(nome, texto) {
    const r = confereL(nome, texto);
    if (r.erro) return aviso(r.erro + '; kept ' + (licao[nome] || 'none') + '.');
    licao[nome] = r.valor;
    aplicaTudo();
  }

  const banda = () => (licao.banda ? licao.banda.split(',').map(Number) : null);

  // ---- The panels ----

  function paineis() {
    const controles = elem('div', { class: 'painel', id: 'licao' },
      elem('h2', {}, 'Lecture'),
      elem('div', { class: 'linha-ajustes' },
        elem('label', {}, elem('input', { type: 'checkbox', id: 'circulos' }), ' osculating circles'),
        elem('label', {}, elem('input', { type: 'checkbox', id: 'indicatriz' }), ' Dupin\'s indicatrix'),
        elem('label', {}, elem('input', { type: 'checkbox', id: 'gauss-mostra' }), ' Gauss map'),
        elem('label', {}, elem('input', { type: 'checkbox', id: 'aula-mostra' }), ' projector / phone layout')),
      elem('p', { class: 'nota' }, 'At the picked point (click the surface): the circles of the two principal normal sections ' +
        '(orange along d1, blue along d2) and the indicatrix k1 x² + k2 y² = ±1 in the tangent plane (violet), drawn over the surface.'));
    const grafico = elem('div', { class: 'painel', id: 'grafico' },
      elem('h2', {}, 'Curvatures along the profile'),
      elem('div', { class: 'linha-ajustes', id: 'grafico-quantidades' },
        ...QUANTIDADES.map((q) => elem('label', {}, elem('input', { type: 'checkbox', 'data-q': q }), ' ' + q))),
      svgEl('svg', { id: 'grafico-svg', width: 460, height: 10, viewBox: '0 0 460 10', role: 'img', 'aria-label': 'the curvatures against t' }),
      elem('p', { class: 'nota', id: 'grafico-leitura' }, 'Point at the plot to read the values; drag across it to choose a band of t.'),
      elem('p', {}, elem('button', { type: 'button', id: 'baixa-svg' }, 'SVG of the plot'), ' ',
        elem('button', { type: 'button', id: 'limpa-banda' }, 'no band')));
    const integral = elem('div', { class: 'painel', id: 'integral' }, elem('h2', {}, 'Gauss–Bonnet'));
    const gauss = elem('div', { class: 'painel', id: 'gauss', hidden: '' },
      elem('h2', {}, 'Gauss map: the unit normals on the unit sphere'),
      elem('canvas', { id: 'gauss-vista', width: 320, height: 320, 'aria-label': 'the image of the surface\'s normals on the unit sphere' }),
      elem('p', { class: 'nota' }, 'Turned with the surface; each parallel of the surface goes to a parallel of the sphere, coloured as the surface; ' +
        'the far side faint. White: where K = 0, the folds of the map. Yellow ring: the image of the picked point.'));
    const lista = id('paineis');
    lista.append(controles, grafico, integral);
    lista.prepend(gauss);
    for (const [caixa, nome] of [['circulos', 'circulos'], ['indicatriz', 'indicatriz'], ['gauss-mostra', 'gauss'], ['aula-mostra', 'aula']])
      id(caixa).addEventListener('change', (e) => {
        define(nome, e.target.checked ? '1' : '0');
        if (nome === 'aula' && e.target.checked) preparaAula();
      });
    id('grafico-quantidades').addEventListener('change', () => {
      define('grafico', [...document.querySelectorAll('#grafico-quantidades input')].filter((c) => c.checked).map((c) => c.dataset.q).join(','));
    });
    id('limpa-banda').addEventListener('click', () => define('banda', ''));
    id('baixa-svg').addEventListener('click', () => {
      const texto = new XMLSerializer().serializeToString(id('grafico-svg'));
      baixa('revolucao_grafico.svg', new Blob(['<?xml version="1.0" encoding="UTF-8"?>\n' + texto], { type: 'image/svg+xml' }));
    });
    const svg = id('grafico-svg');
    svg.addEventListener('pointermove', (e) => {
      const t = tDoPonteiro(e);
      if (t === null) return;
      if (arrastoBanda) arrastoBanda[1] = t;
      leitura = JSON.parse(chamaL('revolucao_valores_em', ['number'], [t]));
      desenhaGrafico();
    });
    svg.addEventListener('pointerleave', () => { leitura = null; desenhaGrafico(); });
    svg.addEventListener('pointerdown', (e) => {
      const t = tDoPonteiro(e);
      if (t === null) return;
      svg.setPointerCapture(e.pointerId);
      arrastoBanda = [t, t];
    });
    svg.addEventListener('pointerup', () => {
      if (!arrastoBanda) return;
      const [a, b] = [Math.min(...arrastoBanda), Math.max(...arrastoBanda)];
      arrastoBanda = null;
      if (b - a > 2 / LARGURA_AREA) define('banda', a + ',' + b);
      else desenhaGrafico();
    });
  }

  // ---- The plot: one strip per quantity, t across ----

  const LARGURA = 460, ESQ = 64, DIR = 10, ALTURA_FAIXA = 120, TOPO = 8, EIXO = 34;
  const LARGURA_AREA = LARGURA - ESQ - DIR;
  const xDe = (t) => ESQ + t * LARGURA_AREA;

  function tDoPonteiro(e) {
    const svg = id('grafico-svg');
    const d = new DOMPoint(e.clientX, e.clientY).matrixTransform(svg.getScreenCTM().inverse());
    return Math.min(1, Math.max(0, (d.x - ESQ) / LARGURA_AREA));
  }

  // Ticks at 1, 2 or 5 times a power of ten.
  function marcas(a, b) {
    const passo0 = (b - a) / 4, p10 = 10 ** Math.floor(Math.log10(passo0));
    const passo = [1, 2, 5, 10].map((m) => m * p10).find((m) => m >= passo0);
    const r = [];
    for (let v = Math.ceil(a / passo) * passo; v <= b + 1e-9 * passo; v += passo) r.push(Math.abs(v) < 1e-12 * passo ? 0 : v);
    return r;
  }

  function desenhaGrafico() {
    const svg = id('grafico-svg');
    const qs = licao.grafico ? licao.grafico.split(',') : [];
    for (const c of document.querySelectorAll('#grafico-quantidades input')) c.checked = qs.includes(c.dataset.q);
    const altura = TOPO + qs.length * ALTURA_FAIXA + EIXO;
    svg.setAttribute('height', altura);
    svg.setAttribute('viewBox', `0 0 ${LARGURA} ${altura}`);
    svg.replaceChildren(svgEl('rect', { x: 0, y: 0, width: LARGURA, height: altura, fill: '#ffffff' }));
    if (!curvas || qs.length === 0) return;
    const b = banda(), e = estadoPagina.le('escolhido'), cursor = e ? e.t : null;
    const fundo = TOPO + qs.length * ALTURA_FAIXA;
    const faixa = arrastoBanda ? [Math.min(...arrastoBanda), Math.max(...arrastoBanda)] : b;
    if (faixa)
      svg.append(svgEl('rect', { id: 'grafico-banda', x: xDe(faixa[0]), y: TOPO, width: xDe(faixa[1]) - xDe(faixa[0]), height: fundo - TOPO,
        fill: '#3fd68a', 'fill-opacity': 0.25, 'data-a': faixa[0], 'data-b': faixa[1] }));
    qs.forEach((q, i) => {
      const y0 = TOPO + i * ALTURA_FAIXA + 6, y1 = TOPO + (i + 1) * ALTURA_FAIXA - 18;
      const v = curvas[q];
      let menor = Math.min(0, ...v), maior = Math.max(0, ...v);
      if (maior - menor < 1e-12 * Math.max(1, Math.abs(maior))) { menor -= 1; maior += 1; }
      const folga = 0.05 * (maior - menor);
      menor -= folga; maior += folga;
      const yDe = (x) => y1 - (x - menor) / (maior - menor) * (y1 - y0);
      const g = svgEl('g', { 'data-quantidade': q, 'data-menor': menor, 'data-maior': maior, 'data-y0': y0, 'data-y1': y1 });
      g.append(svgEl('rect', { x: ESQ, y: y0, width: LARGURA_AREA, height: y1 - y0, fill: 'none', stroke: '#bbb' }));
      for (const m of marcas(menor, maior)) {
        g.append(svgEl('line', { x1: ESQ - 4, x2: ESQ, y1: yDe(m), y2: yDe(m), stroke: '#444' }));
        g.append(svgEl('text', { x: ESQ - 6, y: yDe(m) + 4, 'font-size': 10, 'text-anchor': 'end', 'font-family': 'monospace' }, g6(m)));
      }
      g.append(svgEl('line', { x1: ESQ, x2: ESQ + LARGURA_AREA, y1: yDe(0), y2: yDe(0), stroke: '#888', 'stroke-dasharray': '3 3' }));
      g.append(svgEl('text', { x: 12, y: (y0 + y1) / 2, 'font-size': 11, transform: `rotate(-90 12 ${(y0 + y1) / 2})`, 'text-anchor': 'middle' },
        `${q} (${UNIDADES[q]})`));
      // one polyline per smooth piece: a joint's jump (its t twice) is drawn as a jump
      let pedaco = [];
      const pedacos = [];
      curvas.t.forEach((t, k) => {
        if (k > 0 && t === curvas.t[k - 1]) { pedacos.push(pedaco); pedaco = []; }
        pedaco.push(xDe(t).toFixed(2) + ',' + yDe(v[k]).toFixed(2));
      });
      pedacos.push(pedaco);
      for (const p of pedacos) g.append(svgEl('polyline', { points: p.join(' '), fill: 'none', stroke: CORES_Q[q], 'stroke-width': 1.6 }));
      const z = curvas.zeros[q];
      for (const t of z.t)
        g.append(svgEl('circle', { class: 'zero', cx: xDe(t), cy: yDe(0), r: 3.5, fill: '#fff', stroke: '#000', 'data-t': t },
          undefined));
      g.append(svgEl('text', { x: ESQ + 4, y: y0 + 12, 'font-size': 10, fill: '#333' },
        z.constante ? `${q} = 0 on the whole profile` : z.t.length ? `${q} = 0 at t = ` + z.t.map((t) => t.toFixed(9)).join(', ') : `${q} is never 0`));
      svg.append(g);
    });
    for (const t of curvas.juntas)
      svg.append(svgEl('line', { class: 'junta', x1: xDe(t), x2: xDe(t), y1: TOPO, y2: fundo, stroke: '#777', 'stroke-dasharray': '6 3', 'data-t': t }));
    for (const m of [0, 0.25, 0.5, 0.75, 1]) {
      svg.append(svgEl('line', { x1: xDe(m), x2: xDe(m), y1: fundo - 18, y2: fundo - 14, stroke: '#444' }));
      svg.append(svgEl('text', { x: xDe(m), y: fundo - 3, 'font-size': 10, 'text-anchor': 'middle', 'font-family': 'monospace' }, String(m)));
    }
    svg.append(svgEl('text', { x: ESQ + LARGURA_AREA / 2, y: fundo + 14, 'font-size': 11, 'text-anchor': 'middle' },
      't, the profile\'s parameter (0 at P0, 1 at the end)'));
    if (cursor !== null)
      svg.append(svgEl('line', { id: 'grafico-cursor', x1: xDe(cursor), x2: xDe(cursor), y1: TOPO, y2: fundo - 18, stroke: '#e6b800', 'stroke-width': 2, 'data-t': cursor }));
    if (leitura) {
      svg.append(svgEl('line', { x1: xDe(leitura.t), x2: xDe(leitura.t), y1: TOPO, y2: fundo - 18, stroke: '#000', 'stroke-opacity': 0.4 }));
      id('grafico-leitura').textContent = `t = ${leitura.t.toFixed(6)}: ` + QUANTIDADES.map((q) => `${q} = ${g6(leitura[q])}`).join(', ');
    }
    svg.append(svgEl('text', { x: LARGURA - DIR, y: fundo + 28, 'font-size': 9, 'text-anchor': 'end', fill: '#666' },
      'exact analysis at ' + curvas.t.length + ' values of t' + (b ? `; band t = ${b[0].toFixed(4)}..${b[1].toFixed(4)}` : '')));
  }

  // ---- At the picked point: the probe's lines, the circles and the indicatrix ----

  function mostraNoPonto() {
    const sonda = id('sonda');
    if (!sonda || !estadoPagina.le('escolhido') || !noPonto) return;
    const d = noPonto;
    const partes = [
      ['indicatrix', d.tipo], ['semi-axes 1/√|k1|, 1/√|k2|', g9(d.semieixo1) + ', ' + g9(d.semieixo2)],
      ['circle radii 1/|k1|, 1/|k2|', g9(d.raio1) + ', ' + g9(d.raio2)],
      ['Gauss image n', '(' + d.normal.map(g9).join(', ') + ')'],
      ['image / surface area', g9(d.razao) + ` (t ± ${d.h}; K = ${g9(d.K)})`],
    ];
    const t = elem('table', { id: 'sonda-licao', 'data-tipo': d.tipo });
    for (const [nome, valor] of partes) t.append(elem('tr', { 'data-campo': nome }, elem('td', {}, nome), elem('td', {}, valor)));
    sonda.append(elem('h2', { class: 'segundo' }, 'Its indicatrix, circles and Gauss image'), t,
      elem('p', { class: 'nota', id: 'sonda-indicatriz' }, indicatrizEmPalavras(d)));
  }

  function indicatrizEmPalavras(d) {
    const desenho = ` Drawn ${g6(d.escala)} times its size.`;
    if (d.tipo === 'ellipse') return `An ellipse (K > 0): semi-axes ${g6(d.semieixo1)} along d1 and ${g6(d.semieixo2)} along d2.` + desenho;
    if (d.tipo === 'hyperbolas') return `Two conjugate hyperbolas (K < 0): k1 x² + k2 y² = 1 and = −1, semi-axes ${g6(d.semieixo1)} and ${g6(d.semieixo2)}.` + desenho;
    if (d.tipo === 'parallel lines') return `Two parallel lines (K = 0), ${g6(d.semieixo1 ?? d.semieixo2)} either side, along the direction whose curvature is 0.` + desenho;
    return 'A planar point (k1 = k2 = 0): no indicatrix.';
  }

  // ---- The Gauss map: the unit sphere under the surface's rotation ----

  // The colour the surface gives a value: the shaded map over its range, or the viewer's ramp
  // in modes g and m, or its grey.
  function corDe(s, l) {
    if (ajustes.vista === 'superficie') {
      let [a, b] = l.intervalo;
      if (ajustes.mapa === 'divergente') { const m = Math.max(Math.abs(a), Math.abs(b)); [a, b] = [-m, m]; }
      return { q: ajustes.quantidade, cor: (v) => mistura(l.mapa, b > a ? (v - a) / (b - a) : 0.5) };
    }
    if (s.modo === 'n') return { q: 'K', cor: () => rgb(s.cores.malha) };
    const [a, b] = s.modo === 'g' ? s.faixaK : s.faixaH;
    const rampa = [s.cores.menor, s.cores.meio, s.cores.maior];
    return { q: s.modo === 'g' ? 'K' : 'H', cor: (v) => mistura(rampa, b > a ? (v - a) / (b - a) : 0.5) };
  }
  function mistura(cores, f) {
    f = Math.min(1, Math.max(0, f)) * (cores.length - 1);
    const i = Math.min(cores.length - 2, Math.floor(f)), u = f - i;
    return rgb(cores[i].map((c, k) => c + u * (cores[i + 1][k] - c)));
  }

  // Model to the view's screen (as the surface: turned by yRot about Y, then xRot about X), and depth.
  function gira(p, s) {
    const b = s.yRot * PI / 180, a = s.xRot * PI / 180;
    const x = Math.cos(b) * p[0] + Math.sin(b) * p[2], z = -Math.sin(b) * p[0] + Math.cos(b) * p[2];
    return [x, Math.cos(a) * p[1] - Math.sin(a) * z, Math.sin(a) * p[1] + Math.cos(a) * z];
  }

  function desenhaGauss(s) {
    const caixa = id('gauss');
    caixa.hidden = licao.gauss !== '1';
    if (caixa.hidden || !curvas) return;
    const c = id('gauss-vista'), g = c.getContext('2d');
    const R = c.width * 0.45, cx = c.width / 2, cy = c.height / 2;
    const tela = (p) => { const q = gira(p, s); return [cx + R * q[0], cy - R * q[1], q[2]]; };
    g.fillStyle = '#000';
    g.fillRect(0, 0, c.width, c.height);
    g.strokeStyle = '#666';
    g.lineWidth = 1;
    g.beginPath();
    g.arc(cx, cy, R, 0, 2 * PI);
    g.stroke();
    const l = JSON.parse(chamaL('revolucao_legenda'));
    const { q, cor } = corDe(s, l);
    // the far halves first, faint, then the near ones; each parallel one path per side
    const LADOS = 48, n = curvas.t.length, passo = Math.max(1, Math.floor(n / 160));
    const b = s.yRot * PI / 180, al = s.xRot * PI / 180, cb = Math.cos(b), sb = Math.sin(b), ca = Math.cos(al), sa = Math.sin(al);
    const cs = Array.from({ length: LADOS + 1 }, (_, j) => [Math.cos(2 * PI * j / LADOS), Math.sin(2 * PI * j / LADOS)]);
    const paralelo = (nr, ny, estilo, largura, frente) => {
      g.strokeStyle = estilo;
      g.lineWidth = largura;
      g.beginPath();
      let ax = 0, ay = 0, az = 0;
      for (let j = 0; j <= LADOS; ++j) {
        const px = nr * cs[j][0], pz = nr * cs[j][1];
        const x = cb * px + sb * pz, z = -sb * px + cb * pz;
        const X = cx + R * x, Y = cy - R * (ca * ny - sa * z), Z = sa * ny + ca * z;
        if (j > 0 && (az + Z >= 0) === frente) { g.moveTo(ax, ay); g.lineTo(X, Y); }
        ax = X; ay = Y; az = Z;
      }
      g.stroke();
    };
    for (const frente of [false, true]) {
      g.globalAlpha = frente ? 1 : 0.22;
      for (let k = 0; k < n; k += passo) paralelo(curvas.nr[k], curvas.ny[k], cor(curvas[q][k]), 2, frente);
    }
    g.globalAlpha = 1;
    // the folds: where K = 0
    const dobras = [];
    for (const t of curvas.zeros.K.t) {
      const k = curvas.t.indexOf(t);
      if (k < 0) continue;
      dobras.push(curvas.ny[k]);
      for (const frente of [false, true]) {
        g.globalAlpha = frente ? 1 : 0.35;
        paralelo(curvas.nr[k], curvas.ny[k], '#ffffff', 2.5, frente);
      }
      g.globalAlpha = 1;
    }
    c.dataset.dobras = JSON.stringify(dobras);
    delete c.dataset.imagem;
    const escolhido = estadoPagina.le('escolhido');
    if (escolhido) {
      const p = tela(escolhido.normal);
      g.strokeStyle = rgb(s.cores.marca);
      g.lineWidth = 2.5;
      g.globalAlpha = p[2] >= 0 ? 1 : 0.5;
      g.beginPath();
      g.arc(p[0], p[1], 7, 0, 2 * PI);
      g.stroke();
      g.globalAlpha = 1;
      c.dataset.imagem = JSON.stringify(escolhido.normal);
      c.dataset.pixel = JSON.stringify([p[0], p[1]]);
    }
  }

  // ---- Gauss-Bonnet ----

  function mostraIntegral() {
    const painel = id('integral');
    const b = banda();
    const r = JSON.parse(chamaL('revolucao_integral', ['number', 'number'], b ? b : [-1, -1]));
    const linha = (campo, nome, valores) => elem('tr', { 'data-campo': campo }, elem('td', {}, nome),
      ...valores.map((v) => elem('td', v === null ? {} : { 'data-valor': String(v) }, v === null ? '' : g9(v) + ' = ' + emPi(v))));
    const t = elem('table', { id: 'integral-valores' },
      elem('tr', {}, elem('th', {}, ''), elem('th', {}, 'whole surface'), elem('th', {}, r.banda ? `band t = ${g6(r.banda.a)}..${g6(r.banda.b)}` : '')),
      linha('total', '∫K dA, exact: 2π [dr/ds] between the ends', [r.total, r.banda ? r.banda.total : null]),
      linha('defeitos', `sum of the angle defects, grid ${r.grade.join(' × ')}`, [r.defeitos, r.banda ? r.banda.defeitos : null]),
      elem('tr', { 'data-campo': 'area' }, elem('td', {}, 'area (units²)'), elem('td', { 'data-valor': String(r.area) }, g9(r.area)),
        elem('td', r.banda ? { 'data-valor': String(r.banda.area) } : {}, r.banda ? g9(r.banda.area) : '')));
    if (r.fechada) t.append(linha('chi', `2πχ, closed surface (χ = ${r.chi})`, [2 * PI * r.chi, null]));
    else t.append(linha('borda', `boundary term 2πχ − ∫K dA (χ = ${r.chi}: ${['an annulus', 'a disc'][r.chi]})`, [r.borda, null]));
    painel.replaceChildren(elem('h2', {}, 'Gauss–Bonnet: the total curvature'), t,
      elem('p', { class: 'nota' }, 'On a surface of revolution K dA = −(r_ss / r) · 2π r ds, so ∫K dA = 2π (dr/ds at the start − dr/ds at the end): ' +
        'exact from the tangents at the ends. The grid\'s angle defects (2π minus the angles of the triangles at each inner vertex) add up to 2πχ on a ' +
        'closed surface, and approach ∫K dA as the grid is refined; on an open one the rims\' geodesic curvature makes up the difference to 2πχ.'));
    painel.dataset.fechada = String(r.fechada);
  }

  // ---- #aula: the view fills the screen's free area, the panels docked beside it ----

  // The canvas's own pixels follow its size on the screen (up to 2048), so the picture is as
  // sharp as the screen; back to 512 without aula.
  function ladoDoCanvas(lado) {
    if (canvas.width === lado && canvas.height === lado) return;
    canvas.width = canvas.height = lado;
    Module.ccall('revolucao_lado', null, ['number'], [lado]);
  }

  function dispoe() {
    const aula = licao.aula === '1';
    document.body.classList.toggle('aula', aula);
    const c = canvas;
    if (!aula) { c.style.width = ''; ladoDoCanvas(512); return; }
    const estreito = window.innerWidth <= 700;
    const r = c.getBoundingClientRect();
    const livreX = estreito ? window.innerWidth - 16 : window.innerWidth - 460 - 48;
    const livreY = estreito ? window.innerWidth : window.innerHeight - Math.max(0, r.top + window.scrollY) - 16;
    const lado = Math.max(200, Math.floor(Math.min(livreX, livreY)));
    c.style.width = lado + 'px';
    ladoDoCanvas(Math.min(2048, Math.round(lado * (window.devicePixelRatio || 1))));
  }

  // The lecture's start, unless the address says otherwise: the shaded surface on the diverging
  // map, turned so its shape reads, framed.
  function preparaAula(parametros = new URLSearchParams()) {
    const mudou = {};
    for (const [nome, valor] of [['vista', 'superficie'], ['mapa', 'divergente'], ['faixa', 'simetrica']])
      if (parametros.get(nome) === null) { ajustes[nome] = valor; mudou[nome] = true; }
    enviaAjustes();
    mostraAjustes();
    const s = estado();
    const x = parametros.get('x') === null ? 20 : s.xRot, y = parametros.get('y') === null ? 30 : s.yRot;
    Module.ccall('revolucao_define_vista', null, ['number', 'number', 'number', 'number'], [x, y, s.zoom, s.centro]);
    if (parametros.get('zoom') === null && parametros.get('centro') === null) Module.ccall('revolucao_enquadra', null, [], []);
    dispoe();
    agendaAtualizacao();
  }

  // ---- Following the page ----

  function aplicaTudo() {
    for (const [caixa, nome] of [['circulos', 'circulos'], ['indicatriz', 'indicatriz'], ['gauss-mostra', 'gauss'], ['aula-mostra', 'aula']])
      id(caixa).checked = licao[nome] === '1';
    const b = banda();
    Module.ccall('revolucao_define_banda', null, ['number', 'number'], b ? b : [-1, -1]);
    chavePonto = '';
    dispoe();
    guardaL();
    agendaAtualizacao();
  }

  function acompanha(s) {
    ultimoEstado = s;
    const perfil = s.pontos ? s.pontos.join(',') : s.perfil;  // a cubic's points, or a chain's text
    if (perfil !== chavePerfil) {
      chavePerfil = perfil;
      curvas = JSON.parse(chamaL('revolucao_curvas'));
      const todas = new Float64Array(Module.HEAPU8.buffer, curvas.amostras, 7 * curvas.n);
      ['t', 'K', 'H', 'k1', 'k2', 'nr', 'ny'].forEach((nome, i) => { curvas[nome] = todas.slice(i * curvas.n, (i + 1) * curvas.n); });
      const b = banda();
      Module.ccall('revolucao_define_banda', null, ['number', 'number'], b ? b : [-1, -1]);
    }
    const p = estadoPagina.le('escolhido');
    const chave = [perfil, p ? p.t + ',' + p.theta : '', licao.circulos, licao.indicatriz].join(';');
    if (chave !== chavePonto) {
      chavePonto = chave;
      const r = chamaL('revolucao_no_ponto', ['number', 'number', 'number', 'number'],
        p ? [p.t, p.theta, +licao.circulos, +licao.indicatriz] : [-1, 0, 0, 0]);
      noPonto = r ? JSON.parse(r) : null;
    }
    mostraNoPonto();
    // each drawing again only when what it shows changed
    const cursor = p ? p.t : null;
    const chaves = {
      grafico: [perfil, licao.grafico, licao.banda, cursor].join(';'),
      gauss: [perfil, licao.gauss, s.xRot, s.yRot, s.modo, p ? p.t + ',' + p.theta : '', ajustes.vista, ajustes.quantidade, ajustes.mapa, ajustes.faixa, ajustes.resolucao].join(';'),
      integral: [perfil, licao.banda, ajustes.resolucao, ajustes.diagonais, ajustes.tremor, ajustes.semente].join(';'),
    };
    if (chaves.grafico !== desenhados.grafico) desenhaGrafico();
    if (chaves.gauss !== desenhados.gauss) desenhaGauss(s);
    if (chaves.integral !== desenhados.integral) mostraIntegral();
    desenhados = chaves;
    guardaL();
  }
  let desenhados = {};  // the keys of what each drawing last showed

  function doEndereco() {
    const parametros = endereco.parametros();
    const avisos = [];
    for (const nome of Object.keys(PADROES_L)) {
      const texto = parametros.get(nome);
      if (texto === null) continue;
      const r = confereL(nome, texto);
      if (r.erro) avisos.push(`${r.erro}, not "${texto}": using ${PADROES_L[nome] || 'none'}`);
      else licao[nome] = r.valor;
    }
    if (avisos.length) aviso((id('avisos').hidden ? 'In the link: ' : '') + avisos.join('; ') + '.');
    return parametros;
  }

  function inicia() {
    paineis();
    const parametros = doEndereco();
    aoAtualizar.push(acompanha);
    aplicaTudo();
    if (licao.aula === '1') preparaAula(parametros);
    window.addEventListener('resize', dispoe);
    acompanha(estado());
    window.revolucaoLicao = { licao, curvas: () => curvas, noPonto: () => noPonto, estado: () => ultimoEstado, partes: { desenhaGrafico, desenhaGauss, mostraIntegral, mostraNoPonto } };
  }

  aoIniciar.push(inicia);
})();
