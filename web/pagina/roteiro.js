// A lecture as steps (#roteiro): a title and a list of steps, each a title and an address of
// this page (its query, "?..."), made from the page as it is ("add this view"), saved and
// opened as a JSON file {"titulo": "...", "passos": [{"titulo": "...", "endereco": "?..."}]},
// or opened by ?roteiro=FILE.json, a file beside the page. Going to a step opens its address
// with passo=N (its number, from 1) and roteiro= kept; the lecture itself is kept for the tab
// (sessionStorage), so a step's own load still shows it. → and PageDown go to the next step,
// ← and PageUp to the previous, when no field has the focus.
// A step's address is only ever a query of this page: a file naming another place is refused.
'use strict';

(() => {
  const GUARDA = 'revolucao_roteiro';
  const PROPRIOS = ['roteiro', 'passo'];  // the lecture's own parameters, never part of a step
  let roteiro = { titulo: '', passos: [] };
  let atual = 0;  // the step shown, from 1; 0: none

  const id = (x) => document.getElementById(x);
  function elem(tag, atributos, ...filhos) {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(atributos || {})) e.setAttribute(k, v);
    for (const f of filhos) e.append(f);
    return e;
  }
  function aviso(texto) {
    const a = id('avisos');
    a.textContent = (a.hidden || !a.textContent ? '' : a.textContent + ' ') + texto;
    a.hidden = false;
  }

  // The address of the page now, without the lecture's own parameters.
  function enderecoAtual() {
    const p = endereco.parametros();
    for (const n of PROPRIOS) p.delete(n);
    const q = p.toString();
    return q ? '?' + q : '';
  }

  // The lecture a file's text describes, or the sentence saying why it is not one.
  function le(texto) {
    let r;
    try { r = JSON.parse(texto); } catch (e) { return { erro: 'it is not JSON (' + e.message + ')' }; }
    if (!r || typeof r !== 'object' || !Array.isArray(r.passos)) return { erro: 'it has no list "passos"' };
    const passos = [];
    for (const [i, p] of r.passos.entries()) {
      if (!p || typeof p.titulo !== 'string' || typeof p.endereco !== 'string')
        return { erro: `step ${i + 1} needs a "titulo" and an "endereco", both text` };
      if (p.endereco !== '' && !/^\?[^#]*$/.test(p.endereco))
        return { erro: `step ${i + 1}'s "endereco" must be this page's query, starting with "?"` };
      passos.push({ titulo: p.titulo, endereco: p.endereco });
    }
    return { roteiro: { titulo: typeof r.titulo === 'string' ? r.titulo : '', passos } };
  }
  const texto = () => JSON.stringify({ titulo: roteiro.titulo, passos: roteiro.passos }, null, 2) + '\n';

  function guarda() {
    try { sessionStorage.setItem(GUARDA, texto()); } catch { /* storage refused: the lecture lives until the next load */ }
  }

  // Opens step n (1..count): its address, the lecture's own parameters after it.
  function vai(n) {
    if (n < 1 || n > roteiro.passos.length) return;
    const p = new URLSearchParams(roteiro.passos[n - 1].endereco);
    for (const nome of PROPRIOS) p.delete(nome);
    const arquivo = endereco.parametros().get('roteiro');
    if (arquivo) p.set('roteiro', arquivo);
    p.set('passo', String(n));
    guarda();
    window.location.assign(window.location.pathname + '?' + p.toString());
  }
  const seguinte = () => { if (atual < roteiro.passos.length) vai(atual + 1); };
  const anterior = () => { if (atual > 1) vai(atual - 1); };

  function mostra() {
    const painel = id('roteiro');
    id('roteiro-titulo').value = roteiro.titulo;
    const lista = id('roteiro-passos');
    lista.replaceChildren(...roteiro.passos.map((p, i) => {
      const item = elem('li', { 'data-endereco': p.endereco },
        elem('button', { type: 'button', class: 'vai', title: p.endereco || '(the page as it opens)' }, p.titulo || `step ${i + 1}`), ' ',
        elem('button', { type: 'button', class: 'remove', title: 'remove this step', 'aria-label': 'remove step ' + (i + 1) }, '×'));
      if (i + 1 === atual) item.setAttribute('aria-current', 'step');
      item.querySelector('.vai').addEventListener('click', () => vai(i + 1));
      item.querySelector('.remove').addEventListener('click', () => {
        roteiro.passos.splice(i, 1);
        if (atual > i) atual = Math.max(0, atual - 1);
        guarda();
        mostra();
      });
      return item;
    }));
    painel.dataset.passos = String(roteiro.passos.length);
    painel.dataset.passo = String(atual);
    id('passo-anterior').disabled = atual <= 1;
    id('passo-seguinte').disabled = atual >= roteiro.passos.length;
    id('roteiro-nota').textContent = roteiro.passos.length
      ? (atual ? `Step ${atual} of ${roteiro.passos.length}.` : `${roteiro.passos.length} steps.`) + ' → or PageDown: the next step; ← or PageUp: the previous one.'
      : 'No steps yet: set the page as the first step should show it, name it, and add this view.';
  }

  function painel() {
    const p = elem('div', { class: 'painel', id: 'roteiro' },
      elem('h2', {}, 'Lecture steps'),
      elem('p', {}, elem('label', {}, 'lecture ', elem('input', { id: 'roteiro-titulo', size: 28, placeholder: 'its title', 'aria-label': 'the lecture\'s title' }))),
      elem('ol', { id: 'roteiro-passos' }),
      elem('p', {}, elem('input', { id: 'passo-titulo', size: 22, placeholder: 'the step\'s title', 'aria-label': 'the new step\'s title' }), ' ',
        elem('button', { type: 'button', id: 'adiciona-passo' }, 'add this view')),
      elem('p', {}, elem('button', { type: 'button', id: 'passo-anterior' }, '← previous'), ' ',
        elem('button', { type: 'button', id: 'passo-seguinte' }, 'next →'), ' ',
        elem('button', { type: 'button', id: 'salva-roteiro' }, 'save (JSON)'), ' ',
        elem('label', { class: 'arquivo' }, 'open ', elem('input', { type: 'file', id: 'abre-roteiro', accept: '.json,application/json' }))),
      elem('p', { class: 'nota', id: 'roteiro-nota' }));
    id('paineis').append(p);
    id('roteiro-titulo').addEventListener('input', (e) => { roteiro.titulo = e.target.value; guarda(); });
    id('adiciona-passo').addEventListener('click', () => {
      const titulo = id('passo-titulo').value.trim();
      roteiro.passos.push({ titulo: titulo || `step ${roteiro.passos.length + 1}`, endereco: enderecoAtual() });
      id('passo-titulo').value = '';
      guarda();
      mostra();
    });
    id('passo-anterior').addEventListener('click', anterior);
    id('passo-seguinte').addEventListener('click', seguinte);
    id('salva-roteiro').addEventListener('click', () => {
      const nome = (roteiro.titulo.trim().replace(/[^\p{L}\p{N}_-]+/gu, '_') || 'roteiro') + '.json';
      baixa(nome, new Blob([texto()], { type: 'application/json' }));
    });
    id('abre-roteiro').addEventListener('change', async (e) => {
      const f = e.target.files[0];
      if (!f) return;
      const r = le(await f.text());
      e.target.value = '';
      if (r.erro) return aviso(`The lecture file ${f.name} was not opened: ${r.erro}.`);
      roteiro = r.roteiro;
      atual = 0;
      guarda();
      mostra();
    });
  }

  // → / PageDown, ← / PageUp (offered only while no field has the focus).
  function teclas(e) {
    if (!roteiro.passos.length) return false;
    if (e.key === 'ArrowRight' || e.key === 'PageDown') { seguinte(); return true; }
    if (e.key === 'ArrowLeft' || e.key === 'PageUp') { anterior(); return true; }
    return false;
  }

  async function inicia(parametros = endereco.parametros()) {
    painel();
    try {
      const guardado = sessionStorage.getItem(GUARDA);
      if (guardado) { const r = le(guardado); if (r.roteiro) roteiro = r.roteiro; }
    } catch { /* no storage: none kept */ }
    const n = Number(parametros.get('passo'));
    const passo = () => (Number.isInteger(n) && n >= 1 && n <= roteiro.passos.length ? n : 0);
    atual = passo();
    aoTeclar.push(teclas);
    const arquivo = parametros.get('roteiro');
    mostra();
    if (arquivo === null) return;
    // a file beside the page: a plain name, no folder, no other place
    if (!/^[\p{L}\p{N}_.-]+\.json$/u.test(arquivo) || arquivo.startsWith('.'))
      return aviso(`roteiro must name a .json file beside the page (no folders), not "${arquivo}".`);
    // read again at every load, so a file edited between two steps is followed
    try {
      const resposta = await fetch(arquivo, { cache: 'no-cache' });
      if (!resposta.ok) throw new Error(`${resposta.status} ${resposta.statusText}`);
      const r = le(await resposta.text());
      if (r.erro) throw new Error(r.erro);
      roteiro = r.roteiro;
      atual = passo();
      guarda();
    } catch (e) {
      aviso(`The lecture ${arquivo} was not opened: ${e.message}.`);
    }
    mostra();
    id('roteiro').dataset.arquivo = arquivo;
  }

  aoIniciar.push(inicia);
})();
