// The page's JSON: the writer's text against JSON written out by hand, the reader against the
// writer (what one writes the other reads back) and against texts JSON refuses, and the
// settings object read into the settings it names.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

#include "ajustes.h"
#include "json.h"

namespace {

TEST(TextoJson, EscapesWhatJsonRequires)
{
    const struct {
        std::string entrada, saida;
    } casos[] = {
        {"", "\"\""},
        {"plain text, 1.5e-3", "\"plain text, 1.5e-3\""},
        {"a \"quoted\" \\ path", "\"a \\\"quoted\\\" \\\\ path\""},
        {"line\nnext\r\n\ttab", "\"line\\nnext\\r\\n\\ttab\""},
        {std::string("\b\f\x01\x1f", 4), "\"\\b\\f\\u0001\\u001f\""},
        {std::string("nul\0in", 6), "\"nul\\u0000in\""},
        {"\xc3\xa9 \x7f /", "\"\xc3\xa9 \x7f /\""},  // UTF-8, DEL and the slash as they are
    };
    for (const auto& c : casos) EXPECT_EQ(texto_json(c.entrada), c.saida) << c.saida;
}

TEST(Json, PutsCommasBetweenValuesAtEveryDepth)
{
    Json j;
    j.abre_objeto().chave("a").numero(0.1).chave("b").abre_lista().inteiro(-3).logico(true).nulo().abre_lista().fecha_lista();
    j.abre_objeto().fecha_objeto().fecha_lista().chave("c").texto("x").chave("d").numeros({1.5, 2}, 9).chave("e").bruto("{\"f\":1}");
    j.fecha_objeto();
    EXPECT_EQ(j.str(), "{\"a\":0.10000000000000001,\"b\":[-3,true,null,[],{}],\"c\":\"x\",\"d\":[1.5,2],\"e\":{\"f\":1}}");
}

TEST(Json, WritesNumbersAsCDoesAndNullWhereNotFinite)
{
    const struct {
        double x;
        int digitos;
        const char* saida;
    } casos[] = {
        {1.0 / 3, 17, "0.33333333333333331"}, {1.0 / 3, 9, "0.333333333"}, {-0.0, 17, "-0"}, {1e300, 17, "1.0000000000000001e+300"},
        {5e-324, 17, "4.9406564584124654e-324"}, {NAN, 17, "null"}, {INFINITY, 9, "null"}, {-INFINITY, 17, "null"},
    };
    for (const auto& c : casos) EXPECT_EQ(Json().numero(c.x, c.digitos).str(), c.saida) << c.saida;
    const float f[] = {0.1f, NAN};
    EXPECT_EQ(Json().numeros(f, 2).str(), "[0.100000001,null]");
}

TEST(LeObjetoPlano, ReadsBackWhatTheWriterWrote)
{
    const std::string estranho = std::string("q\"b\\n\nr\rt\t\x01 \xc3\xa9", 14);
    Json j;
    j.abre_objeto().chave("texto").texto(estranho).chave("n").texto("-1.25e-07").chave("v").texto("false").chave("z").texto("null");
    j.chave(estranho).texto("").fecha_objeto();
    const auto o = le_objeto_plano(j.str());
    ASSERT_TRUE(o);
    EXPECT_EQ(o->size(), 5u);
    const auto em = [&](const std::string& nome) { return *valor_de(*o, nome); };
    EXPECT_EQ(em("texto"), estranho);
    EXPECT_EQ(em("n"), "-1.25e-07");
    EXPECT_EQ(em("v"), "false");
    EXPECT_EQ(em("z"), "null");
    EXPECT_EQ(em(estranho), "");
    const auto u = le_objeto_plano(" { \"a\" : \"\\u00e9\\u0041\\/\" , \"b\":\"\\u20ac\" } ");
    ASSERT_TRUE(u);
    EXPECT_EQ(*valor_de(*u, "a"), "\xc3\xa9" "A/");
    EXPECT_EQ(*valor_de(*u, "b"), "\xe2\x82\xac");
    EXPECT_TRUE(le_objeto_plano("{}"));
}

TEST(LeObjetoPlano, RefusesWhatIsNotOneFlatObject)
{
    for (const char* texto : {"", "[]", "{", "{\"a\":1", "{\"a\":1,}", "{\"a\" 1}", "{a:1}", "{\"a\":\"x\"} x", "{\"a\":{}}", "{\"a\":[1]}", "{\"a\":1}", "{\"a\":true}", "{\"a\":null}",
                              "{\"a\":1,\"a\":2}", "{\"a\":\"\\x\"}", "{\"a\":\"\\u12\"}", "{\"a\":\"tab\there\"}", "{\"a\":nope}",
                              "{\"a\":}"})
        EXPECT_FALSE(le_objeto_plano(texto)) << texto;
}

// The page's settings object, as pagina.js holds it: every name given.
std::string ajustes_json(const std::string& nome = "", const std::string& valor = "")
{
    const std::pair<const char*, const char*> padroes[] = {
        {"vista", "superficie"}, {"resolucao", "48,32"}, {"diagonais", "alternadas"}, {"tremor", "0.1"},
        {"semente", "18446744073709551615"}, {"quantidade", "k2"}, {"mapa", "viridis"}, {"faixa", "p2-98"},
        {"zeros", "1"}, {"contornos", "50"}, {"direcoes", "1"}};
    Json j;
    j.abre_objeto();
    for (const auto& [n, v] : padroes)
        if (n != nome) j.chave(n).texto(v);
        else if (!valor.empty()) j.chave(n).texto(valor);
    return j.fecha_objeto().str();
}

TEST(LeAjustes, ReadsEveryNameTheAddressUses)
{
    const auto lidos = le_ajustes(ajustes_json());
    ASSERT_TRUE(std::holds_alternative<AjustesPagina>(lidos)) << std::get<std::string>(lidos);
    const AjustesPagina& a = std::get<AjustesPagina>(lidos);
    EXPECT_TRUE(a.superficie);
    EXPECT_EQ(a.sombreada.grade.aneis, 48);
    EXPECT_EQ(a.sombreada.grade.passos, 32);
    EXPECT_EQ(a.sombreada.grade.diagonais, Diagonais::alternadas);
    EXPECT_EQ(a.sombreada.grade.tremor, 0.1);
    EXPECT_EQ(a.sombreada.grade.semente, 18446744073709551615u);
    EXPECT_EQ(a.sombreada.quantidade, Quantidade::k2);
    EXPECT_EQ(a.sombreada.mapa, Mapa::viridis);
    EXPECT_EQ(a.sombreada.tipo_intervalo, TipoIntervalo::p2_98);
    EXPECT_TRUE(a.zeros);
    EXPECT_EQ(a.contornos, 50);
    EXPECT_TRUE(a.direcoes);
    // every name of each list, each to its own value
    for (const auto& [texto, q] : {std::pair{"K", Quantidade::K}, {"H", Quantidade::H}, {"k1", Quantidade::k1}, {"k2", Quantidade::k2}})
        EXPECT_EQ(std::get<AjustesPagina>(le_ajustes(ajustes_json("quantidade", texto))).sombreada.quantidade, q) << texto;
    for (const auto& [texto, m] : {std::pair{"rampa", Mapa::rampa}, {"divergente", Mapa::divergente}, {"viridis", Mapa::viridis}})
        EXPECT_EQ(std::get<AjustesPagina>(le_ajustes(ajustes_json("mapa", texto))).sombreada.mapa, m) << texto;
    for (const auto& [texto, f] : {std::pair{"dados", TipoIntervalo::dados}, {"simetrica", TipoIntervalo::simetrica}, {"p2-98", TipoIntervalo::p2_98}})
        EXPECT_EQ(std::get<AjustesPagina>(le_ajustes(ajustes_json("faixa", texto))).sombreada.tipo_intervalo, f) << texto;
    EXPECT_FALSE(std::get<AjustesPagina>(le_ajustes(ajustes_json("vista", "arame"))).superficie);
    EXPECT_EQ(std::get<AjustesPagina>(le_ajustes(ajustes_json("diagonais", "iguais"))).sombreada.grade.diagonais, Diagonais::iguais);
}

TEST(LeAjustes, RefusesAMissingNameOrAValueOutsideItsList)
{
    const struct {
        const char *nome, *valor, *porque;
    } casos[] = {
        {"vista", "", "the settings have no vista"},
        {"semente", "", "the settings have no semente"},
        {"vista", "sombreada", "the setting vista is not one the page takes"},
        {"quantidade", "k", "the setting quantidade is not one the page takes"},
        {"mapa", "Viridis", "the setting mapa is not one the page takes"},
        {"faixa", "p2_98", "the setting faixa is not one the page takes"},
        {"zeros", "2", "the setting zeros is not one the page takes"},
        {"resolucao", "48", "the setting resolucao is not one the page takes"},
        {"resolucao", "48,x", "the setting resolucao is not one the page takes"},
        {"tremor", "0.1x", "the setting tremor is not one the page takes"},
        {"semente", "18446744073709551616", "the setting semente is not one the page takes"},
        {"contornos", "-", "the setting contornos is not one the page takes"},
    };
    for (const auto& c : casos) {
        const auto lidos = le_ajustes(ajustes_json(c.nome, c.valor));
        ASSERT_TRUE(std::holds_alternative<std::string>(lidos)) << c.nome << "=" << c.valor;
        EXPECT_EQ(std::get<std::string>(lidos), c.porque);
    }
    EXPECT_EQ(std::get<std::string>(le_ajustes("[]")), "the settings are not one JSON object of strings");
}

}  // namespace
