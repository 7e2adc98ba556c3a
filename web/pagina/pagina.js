// The page around the program: keys to the canvas only when it has focus, the report, the
// legend of the current mode, the selected vertex's values, and the profile editor with its
// link. Every number comes from the program; this file only shows it.
'use strict';

const canvas = document.getElementById('canvas');
const NUMERO = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;
const relatorioInicial = [];
let pronto = false;

// GLUT listens on the whole window; a key is the program's only while the canvas has focus.
// Registered before the program starts, so it runs before GLUT's own listener.
for (const tipo of ['keydown', 'keyup', 'keypress']) {
  window.addEventListener(tipo, (e) => {
    if (document.activeElement !== canvas) e.stopImmediatePropagation();
  }, true);
}
canvas.addEventListener('click', () => canvas.focus());
canvas.addEventListener('keydown', () => { if (pronto) atualiza(); });

function chama(nome, tipos, args) {
  return Module.ccall(nome, 'string', tipos || [], args || []);
}
function estado() { return JSON.parse(chama('revolucao_estado')); }

const f6 = (x) => x.toFixed(6);
const f4 = (x) => Number(x.toPrecision(4)).toString();
const vec = (v) => '(' + v.map(f6).join(', ') + ')';
// A colour of the program (0..1 each) as CSS, rounded as an 8-bit framebuffer stores it.
const rgb = (c) => 'rgb(' + c.map((x) => Math.round(255 * x)).join(',') + ')';

function el(tag, atributos, ...filhos) {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(atributos || {})) e.setAttribute(k, v);
  for (const f of filhos) e.append(f);
  return e;
}

function mostraLegenda(s) {
  const painel = document.getElementById('legenda');
  painel.replaceChildren();
  if (s.modo === 'n') {
    painel.append(el('h2', {}, 'Grey wireframe and the local frame'));
    const linhas = [
      [rgb(s.cores.normal), 'normal = tangente1 × tangente2 (unit, drawn 0.5 long): away from the axis where the profile rises, towards it where it falls'],
      [rgb(s.cores.tangente1), 'tangente1: unit tangent along the profile, towards growing t'],
      [rgb(s.cores.tangente2), 'tangente2: unit tangent around the axis, towards the next ring'],
    ];
    for (const [cor, texto] of linhas)
      painel.append(el('div', { class: 'chave' }, el('span', { class: 'amostra', style: 'background:' + cor }), texto));
    return;
  }
  const gauss = s.modo === 'g';
  const [menor, maior] = gauss ? s.faixaK : s.faixaH;
  painel.append(el('h2', {}, gauss ? 'Gaussian curvature K (1/units²)' : 'Mean curvature H (1/units)'));
  const barra = el('div', { class: 'barra', id: 'barra',
    style: `background:linear-gradient(to right,${rgb(s.cores.menor)},${rgb(s.cores.meio)},${rgb(s.cores.maior)})` });
  const rotulos = [[0, menor, 'inicio', 'menor'], [50, (menor + maior) / 2, '', 'meio'], [100, maior, 'fim', 'maior']];
  for (const [pos, valor, classe, id] of rotulos)
    barra.append(el('span', { class: 'rotulo ' + classe, id: 'legenda-' + id, style: 'left:' + pos + '%' }, f4(valor)));
  if (maior > menor && menor <= 0 && 0 <= maior) {
    const f = (0 - menor) / (maior - menor);
    barra.append(el('div', { class: 'zero', id: 'legenda-zero', 'data-fracao': String(f), style: 'left:' + (100 * f) + '%' },
      el('span', {}, '0')));
  }
  painel.append(barra);
  painel.append(el('p', { class: 'nota' }, 'Red is the grid\'s smallest value, green the middle of the range ' +
    '(not zero: the tick marks zero), blue the largest; linear in between.'));
}

function mostraSonda(s) {
  const painel = document.getElementById('sonda');
  painel.replaceChildren(el('h2', {}, 'Selected vertex'));
  const linhas = [
    ['ring, sample', s.posu + ', ' + s.posv],
    ['t', f6(s.t)],
    ['position', vec(s.ponto)],
    ['normal', vec(s.normal)],
    ['tangente1', vec(s.tangente1)],
    ['tangente2', vec(s.tangente2)],
    ['K', f6(s.K)],
    ['H', f6(s.H)],
  ];
  const t = el('table', { id: 'sonda-valores' });
  for (const [nome, valor] of linhas) t.append(el('tr', { 'data-campo': nome }, el('td', {}, nome), el('td', {}, valor)));
  painel.append(t);
}

function atualiza() {
  const s = estado();
  mostraLegenda(s);
  mostraSonda(s);
  return s;
}

// The editor: eight fields, the drawing, the link.
const formulario = document.getElementById('pontos');
const campos = ['x0', 'y0', 'x1', 'y1', 'x2', 'y2', 'x3', 'y3'].map((n) => formulario.elements[n]);
const mensagem = document.getElementById('mensagem');

function diz(texto, erro) {
  mensagem.textContent = texto;
  mensagem.className = erro ? 'erro' : '';
}

function preencheCampos(p) {
  campos.forEach((c, i) => { c.value = Number(p[i].toPrecision(9)).toString(); });
  desenhaPerfil(p);
}

// The fields as eight finite numbers, or why not.
function leCampos() {
  const p = [];
  for (const c of campos) {
    const texto = c.value.trim();
    const x = Number(texto);
    if (!NUMERO.test(texto) || !Number.isFinite(x)) return { erro: 'P' + c.name[1] + '.' + c.name[0] + ' is not a number: "' + c.value + '"' };
    p.push(x);
  }
  return { p };
}

function bezier(p, t) {
  const s = 1 - t;
  const b = [s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t];
  return [0, 1].map((c) => b.reduce((soma, w, i) => soma + w * p[2 * i + c], 0));
}

let arrastando = -1;
let escala = null;  // model -> drawing

function desenhaPerfil(p) {
  const svg = document.getElementById('desenho');
  const curva = Array.from({ length: 81 }, (_, i) => bezier(p, i / 80));
  if (arrastando < 0) {  // keep the frame still while a point is dragged
    const xs = [0, ...curva.map((q) => q[0]), p[0], p[2], p[4], p[6]];
    const ys = [...curva.map((q) => q[1]), p[1], p[3], p[5], p[7]];
    const [x0, x1, y0, y1] = [Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)];
    const lado = Math.max(x1 - x0, y1 - y0, 1e-6) * 1.15;
    escala = { x: (x0 + x1) / 2 - lado / 2, y: (y0 + y1) / 2 - lado / 2, k: 240 / lado };
  }
  const X = (x) => 10 + (x - escala.x) * escala.k;
  const Y = (y) => 250 - (y - escala.y) * escala.k;
  const ns = 'http://www.w3.org/2000/svg';
  const svgEl = (tag, a) => { const e = document.createElementNS(ns, tag); for (const [k, v] of Object.entries(a)) e.setAttribute(k, v); return e; };
  svg.replaceChildren(
    svgEl('line', { x1: X(0), y1: 0, x2: X(0), y2: 260, stroke: '#999', 'stroke-dasharray': '4 3' }),
    svgEl('polyline', { points: [0, 1, 2, 3].map((i) => X(p[2 * i]) + ',' + Y(p[2 * i + 1])).join(' '), fill: 'none', stroke: '#bbb' }),
    svgEl('polyline', { points: curva.map((q) => X(q[0]) + ',' + Y(q[1])).join(' '), fill: 'none', stroke: '#222', 'stroke-width': 2 }));
  for (let i = 0; i < 4; ++i) {
    const c = svgEl('circle', { class: 'ponto', cx: X(p[2 * i]), cy: Y(p[2 * i + 1]), r: 6, fill: '#4a90d9', 'data-ponto': i });
    c.addEventListener('pointerdown', (e) => { arrastando = i; svg.setPointerCapture(e.pointerId); });
    svg.append(c);
    const rotulo = svgEl('text', { x: X(p[2 * i]) + 8, y: Y(p[2 * i + 1]) - 8, 'font-size': 11 });
    rotulo.textContent = 'P' + i;
    svg.append(rotulo);
  }
  svg.onpointermove = (e) => {
    if (arrastando < 0) return;
    // Client pixels to the drawing's own units through its transform (border, padding and
    // any scaling on screen included), then to the model.
    const d = new DOMPoint(e.clientX, e.clientY).matrixTransform(svg.getScreenCTM().inverse());
    const q = leCampos().p || p;
    q[2 * arrastando] = escala.x + (d.x - 10) / escala.k;
    q[2 * arrastando + 1] = escala.y + (250 - d.y) / escala.k;
    campos[2 * arrastando].value = Number(q[2 * arrastando].toPrecision(4)).toString();
    campos[2 * arrastando + 1].value = Number(q[2 * arrastando + 1].toPrecision(4)).toString();
    desenhaPerfil(q);
  };
  svg.onpointerup = () => { arrastando = -1; const q = leCampos().p; if (q) desenhaPerfil(q); };
}

// Builds the profile `p` (eight finite numbers); "" when built, else the refusal.
function aplica(p) {
  return chama('revolucao_aplica_perfil', Array(8).fill('number'), p);
}

function mostraRelatorio(texto) { document.getElementById('relatorio').textContent = texto; }

// The shortest decimal that reads back as the same float: at most 9 significant digits.
function textoFloat(x) {
  const f = Math.fround(x);
  for (let d = 1; d < 9; ++d) if (Math.fround(Number(f.toPrecision(d))) === f) return Number(f.toPrecision(d)).toString();
  return Number(f.toPrecision(9)).toString();
}

function guardaNoEndereco(p) {
  const url = new URL(window.location.href);
  if (p) url.searchParams.set('pontos', p.map(textoFloat).join(','));
  else url.searchParams.delete('pontos');
  window.history.replaceState(null, '', url);
}

formulario.addEventListener('submit', (e) => {
  e.preventDefault();
  const lido = leCampos();
  if (lido.erro) return diz(lido.erro + '; the surface shown is unchanged.', true);
  const recusa = aplica(lido.p);
  if (recusa) return diz('Not applied: ' + recusa + '. The surface shown is unchanged.', true);
  guardaNoEndereco(lido.p);
  mostraRelatorio(chama('revolucao_relatorio'));
  preencheCampos(lido.p);
  atualiza();
  diz('Applied.', false);
});

document.getElementById('repor').addEventListener('click', () => {
  Module.ccall('revolucao_repoe', null, [], []);
  guardaNoEndereco(null);
  mostraRelatorio(chama('revolucao_relatorio'));
  preencheCampos(atualiza().pontos);
  diz('Back to the viewer\'s own profile.', false);
});

// ?pontos=x0,y0,x1,y1,x2,y2,x3,y3 opens that profile.
function perfilDoEndereco() {
  const texto = new URLSearchParams(window.location.search).get('pontos');
  if (texto === null) return;
  const lido = chama('revolucao_le_pontos', ['string'], [texto]);
  if (!lido)
    return diz('The link\'s profile was refused: pontos must be eight finite numbers separated by commas, not "' +
      texto + '". Showing the viewer\'s own profile.', true);
  const p = JSON.parse(lido);
  const recusa = aplica(p);
  if (recusa) return diz('The link\'s profile was refused: ' + recusa + '. Showing the viewer\'s own profile.', true);
  mostraRelatorio(chama('revolucao_relatorio'));
  preencheCampos(p);
  diz('Opened the profile of the link.', false);
}

var Module = {
  canvas,
  erroGl: (texto) => {
    const aviso = document.getElementById('erro-gl');
    aviso.textContent += texto + '. The picture cannot be drawn. ';
    aviso.hidden = false;
    console.error(texto);
  },
  print: (linha) => { relatorioInicial.push(linha); },
  printErr: (linha) => console.warn(linha),
  postRun: [() => {
    pronto = true;
    document.getElementById('carregando').hidden = true;
    mostraRelatorio(relatorioInicial.join('\n') + '\n');
    preencheCampos(estado().pontos);  // the program's own, until a link says otherwise
    perfilDoEndereco();
    atualiza();
    canvas.focus();
    document.body.dataset.pronto = '1';
  }],
};
