// The page's address: the one reader and writer of its query for every panel. A panel reads
// its parameters from endereco.parametros() (a URLSearchParams of the address as it is now)
// and writes its own with endereco.define({nome: valor, ...}, padroes): in that order, a
// value null, undefined or equal to padroes[nome] removes its parameter, any other sets it (a
// parameter already there keeps its place, a new one goes last). The address is replaced in
// place, with no history entry, only when it changes.
'use strict';

const endereco = Object.freeze({
  parametros: () => new URLSearchParams(window.location.search),
  define(valores, padroes = {}) {
    const url = new URL(window.location.href);
    for (const [nome, valor] of Object.entries(valores)) {
      if (valor === null || valor === undefined || valor === padroes[nome]) url.searchParams.delete(nome);
      else url.searchParams.set(nome, valor);
    }
    if (url.href !== window.location.href) window.history.replaceState(null, '', url);
  },
});
