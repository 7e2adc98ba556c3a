/*
 * Reads the text of a profile, x and y as expressions in u, into one flat table of operations and
 * evaluates it with first and second derivatives. A recursive-descent reader appends each
 * operation after its operands, folding constants and reusing equal entries, so x and y share
 * common subexpressions. The table is then pruned and its sin and cos entries are paired.
 * Evaluation is a single pass from front to back, which works because operands come before their
 * users. Evaluation itself reports no domain errors: a separate function gives each operation's
 * distance from the edge of its domain, for the caller to judge.
 */
#include "surface/formula.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "surface/formata.h"

namespace {

// A character of the text as a message shows it: quoted when printable, else by its byte, so a
// refusal stays one line of plain text whatever the input holds.
std::string caractere(char c)
{
    // A plain char may be signed, so a byte such as 0xc3 would compare as negative and print
    // wrongly without this cast.
    const auto b = static_cast<unsigned char>(c);
    return b > 0x20 && b < 0x7f ? formata("'%c'", c) : formata("the byte 0x%02x", b);
}

using Op = Formula::Op;
using No = Formula::No;

constexpr double PI = 3.14159265358979323846;
constexpr double E = 2.71828182845904523536;

struct Funcao {
    const char* nome;
    Op op;
};
// Matched by whole name. A new function needs a row here, a case in aplica, one in dominio_de when
// its domain has an edge, and its name in the message for unknown names, which is written by hand.
constexpr Funcao FUNCOES[] = {
    {"sin", Op::sin},     {"cos", Op::cos},     {"tan", Op::tan},     {"asin", Op::asin},   {"acos", Op::acos},
    {"atan", Op::atan},   {"sinh", Op::sinh},   {"cosh", Op::cosh},   {"tanh", Op::tanh},   {"asinh", Op::asinh},
    {"acosh", Op::acosh}, {"atanh", Op::atanh}, {"sech", Op::sech},   {"exp", Op::exp},     {"log", Op::log},
    {"sqrt", Op::sqrt},   {"cbrt", Op::cbrt},
};

// g(a) through the chain rule: (g, g' a', g'' a'^2 + g' a'').
Jato composta(const Jato& a, double g, double g1, double g2) { return {g, g1 * a.d, g2 * a.d * a.d + g1 * a.dd}; }

// x^k for an integer k (|k| <= 1e9, as the reader makes them), by squaring: about log2 |k|
// roundings.
double elevado(double x, double k)
{
    // The bits of |k| choose which squares of x enter r: k = 5 is binary 101, so r takes x and
    // then x^4. A negative k takes the reciprocal once, at the end.
    unsigned long m = static_cast<unsigned long>(std::fabs(k));
    double r = 1, q = x;
    for (; m; m >>= 1, q *= q)
        if (m & 1) r *= q;
    return k < 0 ? 1 / r : r;
}

Jato potencia_inteira(const Jato& a, double n)
{
    // Exponents 0 and 1 are answered apart because the general path would compute a^(n-2) with a
    // negative power, which is infinite at a = 0 and would turn the product into NaN.
    if (n == 0) return {1, 0, 0};
    if (n == 1) return a;
    // Value and both derivatives come from one power: for a = 3 and n = 4, p2 = 9 and p1 = 27,
    // giving 81, then 4 * 27 = 108 and 4 * 3 * 9 = 108 as the factors for the chain rule.
    const double p2 = elevado(a.v, n - 2), p1 = p2 * a.v;  // a^(n-2) is finite at a = 0 for n >= 2
    return composta(a, p1 * a.v, n * p1, n * (n - 1) * p2);
}

// One operation on its operands' jets.
Jato aplica(const No& n, const Jato* j)
{
    // An operand index of -1 means there is none, and a zero jet stands in so the references are
    // valid for every operation. Operands outside the domain are not stopped here: they give NaN,
    // an infinity or a meaningless number, which callers sort out with dominio_de.
    const Jato& a = n.a >= 0 ? j[n.a] : Jato{};
    const Jato& b = n.b >= 0 ? j[n.b] : Jato{};
    const double x = a.v;
    switch (n.op) {
    case Op::constante: return {n.c, 0, 0};
    case Op::u: return {0, 1, 0};  // the value is set by the caller
    case Op::soma: return {a.v + b.v, a.d + b.d, a.dd + b.dd};
    case Op::diferenca: return {a.v - b.v, a.d - b.d, a.dd - b.dd};
    case Op::oposto: return {-a.v, -a.d, -a.dd};
    case Op::produto: return {a.v * b.v, a.d * b.v + a.v * b.d, a.dd * b.v + 2 * a.d * b.d + a.v * b.dd};
    case Op::quociente: {
        // Differentiating a = q b gives q' and q'' from the quotient already found, without b^2 or
        // b^3. With a = 6, a' = 1, b = 2, b' = 1 and no second derivatives, q = 3, q1 = (1 - 3) /
        // 2 = -1 and the second derivative is 2 / 2 = 1.
        const double q = a.v / b.v, q1 = (a.d - q * b.d) / b.v;
        return {q, q1, (a.dd - 2 * q1 * b.d - q * b.dd) / b.v};
    }
    case Op::potencia_inteira: return potencia_inteira(a, n.c);
    case Op::potencia: {
        // a^b = exp(b log a), a > 0: with L = log a, L' = a'/a, L'' = (a'' - a' L')/a.
        const double L = std::log(a.v), L1 = a.d / a.v, L2 = (a.dd - a.d * L1) / a.v;
        // The jet of b log a by the product rule; the exponential's own derivatives then multiply
        // it by v.
        const Jato e{b.v * L, b.d * L + b.v * L1, b.dd * L + 2 * b.d * L1 + b.v * L2};
        const double v = std::exp(e.v);
        return {v, v * e.d, v * (e.d * e.d + e.dd)};
    }
    default: break;
    }
    // A function of one operand: its value and first two derivatives at x, then the chain rule.
    double g = 0, g1 = 0, g2 = 0;
    switch (n.op) {
    case Op::sin: g = std::sin(x), g1 = std::cos(x), g2 = -g; break;
    case Op::cos: g = std::cos(x), g1 = -std::sin(x), g2 = -g; break;
    // tan, asin and acos from sin, cos and atan2, which the program has already: the same
    // values to an ulp or two
    case Op::tan: g = std::sin(x) / std::cos(x), g1 = 1 + g * g, g2 = 2 * g * g1; break;
    case Op::asin: {
        // The factored form loses less to cancellation near x = 1 or -1 than 1 - x * x would. For
        // x = 0.6, c = 0.8, so asin has g1 = 1.25 and g2 = 0.6 * 1.25^3 = 1.171875.
        const double c = std::sqrt((1 - x) * (1 + x));
        g = std::atan2(x, c), g1 = 1 / c, g2 = x * g1 * g1 * g1;
        break;
    }
    case Op::acos: {
        const double c = std::sqrt((1 - x) * (1 + x));
        // With c >= 0, atan2 gives an angle from 0 to pi, the range of acos. g1 is negative here,
        // so its cube already gives g2 the right sign with the same formula as asin.
        g = std::atan2(c, x), g1 = -1 / c, g2 = x * g1 * g1 * g1;
        break;
    }
    case Op::atan: g = std::atan(x), g1 = 1 / (1 + x * x), g2 = -2 * x * g1 * g1; break;
    case Op::sinh: g = std::sinh(x), g1 = std::cosh(x), g2 = g; break;
    case Op::cosh: g = std::cosh(x), g1 = std::sinh(x), g2 = g; break;
    case Op::tanh: g = std::tanh(x), g1 = 1 - g * g, g2 = -2 * g * g1; break;
    case Op::asinh: g = std::asinh(x), g1 = 1 / std::sqrt(1 + x * x), g2 = -x * g1 * g1 * g1; break;
    case Op::acosh: g = std::acosh(x), g1 = 1 / std::sqrt(x * x - 1), g2 = -x * g1 * g1 * g1; break;
    case Op::atanh: g = std::atanh(x), g1 = 1 / (1 - x * x), g2 = 2 * x * g1 * g1; break;
    case Op::sech: {
        const double t = std::tanh(x);
        // Uses sech' = -sech tanh; at x = 0 this gives g = 1, g1 = 0 and g2 = -1.
        g = 1 / std::cosh(x), g1 = -g * t, g2 = g * (t * t - g * g);
        break;
    }
    case Op::exp: g = g1 = g2 = std::exp(x); break;
    case Op::log: g = std::log(x), g1 = 1 / x, g2 = -g1 * g1; break;
    // Both derivatives divide by the root or by x, so they are not finite at 0, which is why
    // dominio_de excludes 0. At x = 4: g = 2, g1 = 0.25, g2 = -0.03125.
    case Op::sqrt: g = std::sqrt(x), g1 = 0.5 / g, g2 = -0.5 * g1 / x; break;
    case Op::cbrt: g = std::cbrt(x), g1 = 1 / (3 * g * g), g2 = -2 * g1 / (3 * x); break;
    default: break;
    }
    return composta(a, g, g1, g2);
}

// The entries an expression may reuse: every one made so far (a text of at most 4096
// characters makes at most a few thousand, searched in turn).
using Vistos = std::vector<int>;

// Plain ASCII tests, independent of the locale and valid for negative chars. The underscore counts
// as a letter so that a name holding one is reported whole.
bool letra(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool digito(char c) { return c >= '0' && c <= '9'; }
bool espaco(char c) { return c == ' ' || c == '\t'; }

// The recursive-descent reader of one expression, from `inicio` to `fim` of the whole text
// (columns are counted in the whole text).
class Leitor {
public:
    // The table and the list of reusable entries belong to the caller, so successive readers given
    // the same pair share entries. The text is only viewed and must outlive the reader.
    Leitor(std::string_view texto, std::size_t inicio, std::size_t fim, std::vector<No>& nos,
           Vistos& vistos)
        : t_(texto), p_(inicio), fim_(fim), nos_(nos), vistos_(vistos)
    {
    }

    // The whole range as one expression; `nome` names it in messages ("x", "y", "A").
    int expressao_inteira(const char* nome)
    {
        pula();
        if (p_ == fim_) return falha(formata("the expression of %s is empty", nome));
        const int r = soma();
        if (r < 0) return -1;
        pula();
        // Anything left over is an error, so there is no implied multiplication: "2u" stops at the
        // u. A ')' gets its own message because the grammar leaves an unmatched one here.
        if (p_ != fim_) {
            if (t_[p_] == ')') return falha(formata("unbalanced parenthesis: the ')' at column %zu closes no '('", p_ + 1));
            return falha(formata("unexpected %s at column %zu in the expression of %s", caractere(t_[p_]).c_str(), p_ + 1, nome));
        }
        return r;
    }
    // The first error met, if any.
    const std::optional<std::string>& erro() const { return erro_; }

private:
    // Keeps the first error; -1, the index every caller passes up.
    int falha(std::string texto)
    {
        // The first error lies where reading actually failed; later ones are only its consequences
        // while the calls unwind.
        if (!erro_) erro_ = std::move(texto);
        return -1;
    }
    void pula()
    {
        while (p_ < fim_ && espaco(t_[p_])) ++p_;
    }
    bool ve(char c)
    {
        pula();
        if (p_ < fim_ && t_[p_] == c) {
            ++p_;
            return true;
        }
        return false;
    }
    bool desce(std::size_t onde)
    {
        // Bounds the recursion, and so the stack, for parentheses, function arguments, unary minus
        // and exponents. Each success is paired with a --nivel_ by the caller; error paths skip
        // it, since reading does not resume after an error.
        if (++nivel_ <= PROFUNDIDADE_MAXIMA) return true;
        falha(formata("more than %d nested levels at column %zu", PROFUNDIDADE_MAXIMA, onde + 1));
        return false;
    }

    int soma()
    {
        // The loop makes the operators left-associative: a - b - c becomes (a - b) - c. After an
        // error no() returns -1, and the operand readers return at once, so the loop merely runs
        // out of operators.
        int r = produto();
        for (;;) {
            if (ve('+')) r = no(Op::soma, r, produto());
            else if (ve('-')) r = no(Op::diferenca, r, produto());
            else return r;
        }
    }
    int produto()
    {
        int r = unario();
        for (;;) {
            if (ve('*')) r = no(Op::produto, r, unario());
            else if (ve('/')) r = no(Op::quociente, r, unario());
            else return r;
        }
    }
    int unario()
    {
        if (erro_) return -1;
        pula();
        const std::size_t onde = p_;
        if (ve('-')) {
            if (!desce(onde)) return -1;
            // The operand is read by unario, which takes in any power, so -u^2 is -(u^2); repeated
            // signs such as --u nest and count as levels.
            const int r = no(Op::oposto, unario());
            --nivel_;
            return r;
        }
        if (ve('+')) return falha(formata("unexpected '+' at column %zu", onde + 1));
        return potencia();
    }
    int potencia()
    {
        const int base = primario();
        if (base < 0) return -1;
        pula();
        const std::size_t onde = p_;
        if (!ve('^')) return base;
        if (!desce(onde)) return -1;
        // Reading the exponent through unario makes 2^3^2 equal 2^9 = 512.
        const int expoente = unario();  // right-associative, and u^-1 reads as u^(-1)
        --nivel_;
        if (expoente < 0) return -1;
        // The reference is finished with before no() can grow the table and move it; e.c is passed
        // by value. Constant exponents are already folded, so u^(4/2) arrives here as 2 and takes
        // the integer form, which accepts negative bases, while u^0.5 takes the logarithmic one.
        const No& e = nos_[std::size_t(expoente)];
        if (e.op == Op::constante && e.c == std::nearbyint(e.c) && std::fabs(e.c) <= 1e9)
            return no(Op::potencia_inteira, base, -1, e.c);
        return no(Op::potencia, base, expoente);
    }
    int primario()
    {
        if (erro_) return -1;
        pula();
        const std::size_t onde = p_;
        if (p_ == fim_) return falha(formata("an operand is missing at column %zu: the expression ends after an operator", onde + 1));
        const char c = t_[p_];
        if (digito(c) || (c == '.' && p_ + 1 < fim_ && digito(t_[p_ + 1]))) return numero();
        if (c == '(') {
            ++p_;
            if (!desce(onde)) return -1;
            const int r = soma();
            if (r < 0) return -1;
            if (!ve(')')) return falha(formata("unbalanced parenthesis: the '(' at column %zu is not closed", onde + 1));
            --nivel_;
            return r;
        }
        if (letra(c)) {
            // The longest run of letters and digits is taken before any comparison, so sinh is not
            // read as sin followed by h, and u2 is an unknown name rather than u times 2.
            std::size_t f = p_;
            while (f < fim_ && (letra(t_[f]) || digito(t_[f]))) ++f;
            const std::string nome(t_.substr(p_, f - p_));
            p_ = f;
            if (nome == "u") return no(Op::u);
            if (nome == "pi") return no(Op::constante, -1, -1, PI);
            if (nome == "e") return no(Op::constante, -1, -1, E);
            for (const Funcao& g : FUNCOES)
                if (nome == g.nome) {
                    pula();
                    const std::size_t abre = p_;
                    if (!ve('(')) return falha(formata("the function %s at column %zu needs its argument in parentheses", g.nome, onde + 1));
                    if (!desce(abre)) return -1;
                    pula();
                    // Checked before soma so that the message can name the function; otherwise
                    // primario would report a missing operand.
                    if (p_ < fim_ && t_[p_] == ')') return falha(formata("the argument of %s at column %zu is empty", g.nome, onde + 1));
                    const int r = soma();
                    if (r < 0) return -1;
                    if (!ve(')')) return falha(formata("unbalanced parenthesis: the '(' at column %zu is not closed", abre + 1));
                    --nivel_;
                    return no(g.op, r);
                }
            return falha(formata("unknown name '%.40s' at column %zu: the names are u, pi, e and the functions sin cos tan asin "
                                 "acos atan sinh cosh tanh asinh acosh atanh sech exp log sqrt cbrt",
                                 nome.c_str(), onde + 1));
        }
        if (c == ')') return falha(formata("an operand is missing before the ')' at column %zu", onde + 1));
        return falha(formata("unexpected %s at column %zu: expected a number, u, a name or '('", caractere(c).c_str(), onde + 1));
    }
    int numero()
    {
        const std::size_t onde = p_;
        std::size_t f = p_;
        while (f < fim_ && digito(t_[f])) ++f;
        if (f < fim_ && t_[f] == '.' && !(f + 1 < fim_ && t_[f + 1] == '.')) {  // "0..1" is a range, not "0." then ".1"
            ++f;
            while (f < fim_ && digito(t_[f])) ++f;
        }
        // An exponent is taken only when digits follow it: "2e3" is 2000, but "2e" ends the number
        // after the 2 and leaves the e to be reported as unexpected.
        if (f < fim_ && (t_[f] == 'e' || t_[f] == 'E')) {
            std::size_t g = f + 1;
            if (g < fim_ && (t_[g] == '+' || t_[g] == '-')) ++g;
            if (g < fim_ && digito(t_[g])) {
                while (g < fim_ && digito(t_[g])) ++g;
                f = g;
            }
        }
        p_ = f;
        // Copied to a string because strtod needs a terminating null, which a view into the middle
        // of the text lacks. An overflow such as 1e999 comes back infinite and is refused next.
        const double v = std::strtod(std::string(t_.substr(onde, f - onde)).c_str(), nullptr);
        if (!std::isfinite(v)) return falha(formata("the number at column %zu is not finite", onde + 1));
        return no(Op::constante, -1, -1, v);
    }

    // The operation's entry: an existing equal one, or a constant when every operand is one and
    // the result is finite and within its domain, or a new entry.
    int no(Op op, int a = -1, int b = -1, double c = 0)
    {
        // This test must come first: the -1 of a failed operand would otherwise be taken for an
        // absent one.
        if (erro_) return -1;  // an operand failed
        const bool constantes = op != Op::u && op != Op::constante && (a < 0 || nos_[std::size_t(a)].op == Op::constante) &&
                                (b < 0 || nos_[std::size_t(b)].op == Op::constante);
        if (constantes) {
            const No n{op, a, b, c};
            // dominio_de and aplica look operands up by table index, so the jets span the whole
            // table even though one or two are filled. A constant's derivatives are zero.
            std::vector<Jato> j(nos_.size());
            j[std::size_t(a)] = {nos_[std::size_t(a)].c, 0, 0};
            if (b >= 0) j[std::size_t(b)] = {nos_[std::size_t(b)].c, 0, 0};
            const Dominio d = dominio_de(n, j);
            const bool dentro = d.tipo == Dominio::Tipo::livre || (d.tipo == Dominio::Tipo::positivo ? d.margem > 0 : d.margem != 0);
            const double v = aplica(n, j.data()).v;
            // Otherwise the operation stays in the table: 1/0 remains a quotient, so the domain
            // check can name the error later. The nested call does not fold again, because its
            // operation is itself a constant.
            if (dentro && std::isfinite(v)) return no(Op::constante, -1, -1, v);
        }
        // Operands are already merged, so comparing indices and the constant is enough to find
        // equal subexpressions: both sin(u) in sin(u)*sin(u) become one entry.
        for (const int i : vistos_)
            if (const No& n = nos_[std::size_t(i)]; n.op == op && n.a == a && n.b == b && n.c == c) return i;
        // Appending after the operands keeps each operand's index below that of its user. poda and
        // the evaluation rely on this order.
        nos_.push_back({op, a, b, c});
        const int r = int(nos_.size()) - 1;
        vistos_.push_back(r);
        return r;
    }

    std::string_view t_;
    std::size_t p_, fim_;
    std::vector<No>& nos_;
    Vistos& vistos_;
    int nivel_ = 0;
    std::optional<std::string> erro_;
};

}  // namespace

// margem is a signed quantity that varies with the operand, so a caller can follow it towards the
// edge: it must stay > 0 for positivo and differ from 0 for nao_nulo. `j` must already hold the
// jets of the operands of `n`.
Dominio dominio_de(const Formula::No& n, const std::vector<Jato>& j)
{
    using T = Dominio::Tipo;
    const double x = n.a >= 0 ? j[std::size_t(n.a)].v : 0;
    switch (n.op) {
    case Op::quociente: return {T::nao_nulo, j[std::size_t(n.b)].v, "division by zero"};
    case Op::potencia_inteira:
        if (n.c < 0) return {T::nao_nulo, x, "a negative power of 0"};
        return {};
    case Op::potencia: return {T::positivo, x, "a power with an exponent that is not a constant integer of a number <= 0"};
    // The cosine changes sign across a pole, which lets a search between two samples find a pole
    // that neither of them hits.
    case Op::tan: return {T::nao_nulo, std::cos(x), "tan at a pole (an odd multiple of pi/2)"};
    case Op::log: return {T::positivo, x, "log of a number <= 0"};
    case Op::sqrt: return {T::positivo, x, x == 0 ? "sqrt of 0, where its derivative is infinite" : "sqrt of a negative number"};
    case Op::cbrt: return {T::nao_nulo, x, "cbrt of 0, where its derivative is infinite"};
    // The ends are excluded although asin exists there, because its derivative is infinite: 0.75
    // leaves a margin of 0.25, and 1 leaves 0.
    case Op::asin: return {T::positivo, 1 - std::fabs(x), "asin of a number outside (-1, 1)"};
    case Op::acos: return {T::positivo, 1 - std::fabs(x), "acos of a number outside (-1, 1)"};
    case Op::acosh: return {T::positivo, x - 1, "acosh of a number <= 1"};
    case Op::atanh: return {T::positivo, 1 - std::fabs(x), "atanh of a number outside (-1, 1)"};
    default: return {};
    }
}

std::variant<Formula, std::string> Formula::le(std::string_view texto)
{
    if (texto.size() > COMPRIMENTO_MAXIMO)
        return formata("the formula has %zu characters, more than %zu", texto.size(), COMPRIMENTO_MAXIMO);
    std::optional<Formula> f(std::in_place);
    Vistos vistos;
    // The parts "name=..." between ';'.
    std::optional<std::size_t> partes[3][2];  // x, y, u: where the expression starts and ends
    const char* nomes = "xyu";
    // The bound includes texto.size() so that an empty text, or one ending in ';', still yields a
    // last part and is refused as empty. After the final part, i is size + 1 and the loop ends.
    for (std::size_t i = 0; i <= texto.size();) {
        std::size_t fim = texto.find(';', i);
        if (fim == std::string_view::npos) fim = texto.size();
        std::size_t p = i;
        while (p < fim && espaco(texto[p])) ++p;
        std::size_t q = p;
        while (q < fim && letra(texto[q])) ++q;
        std::size_t igual = q;
        while (igual < fim && espaco(texto[igual])) ++igual;
        const std::string nome(texto.substr(p, q - p));
        if (p == fim) return formata("an empty part at column %zu: the parts are x=EXPR;y=EXPR[;u=A..B]", p + 1);
        if (igual == fim || texto[igual] != '=' || !(nome == "x" || nome == "y" || nome == "u"))
            return formata("the part at column %zu is not x=, y= or u=: the form is x=EXPR;y=EXPR[;u=A..B]", p + 1);
        const std::size_t k = nome == "x" ? 0 : nome == "y" ? 1 : 2;
        if (partes[k][0]) return formata("'%c=' is given twice (again at column %zu)", texto[p], p + 1);
        // Only positions are stored, so the parts may come in any order, and the readers can still
        // count columns in the whole text.
        partes[k][0] = igual + 1;
        partes[k][1] = fim;
        i = fim + 1;
    }
    for (std::size_t k = 0; k < 2; ++k)
        if (!partes[k][0]) return formata("the formula has no '%c=': the form is x=EXPR;y=EXPR[;u=A..B]", nomes[k]);
    // x is always read first, wherever it stands in the text, so its error is the one reported
    // when both are wrong. Both readers share the table and `vistos`, which is what lets y reuse
    // entries made for x.
    for (std::size_t k = 0; k < 2; ++k) {
        Leitor leitor(texto, *partes[k][0], *partes[k][1], f->nos_, vistos);
        (k ? f->y_ : f->x_) = leitor.expressao_inteira(k ? "y" : "x");
        if (leitor.erro()) return *leitor.erro();
    }
    if (partes[2][0]) {
        const std::size_t inicio = *partes[2][0], fim = *partes[2][1];
        // Cutting the view at fim keeps the search inside this part, while starting it from
        // position 0 of the text leaves `ponto` a position in the whole text.
        const std::size_t ponto = texto.substr(0, fim).find("..", inicio);
        if (ponto == std::string_view::npos) return formata("the range of u at column %zu is not written A..B", inicio + 1);
        // The ends of the range get a table of their own, so their constants do not enter the
        // formula's.
        std::vector<No> nos;
        Vistos v;
        double extremos[2];
        const std::pair<std::size_t, std::size_t> lados[2] = {{inicio, ponto}, {ponto + 2, fim}};
        for (int l = 0; l < 2; ++l) {
            Leitor leitor(texto, lados[l].first, lados[l].second, nos, v);
            const int r = leitor.expressao_inteira(l ? "B" : "A");
            if (leitor.erro()) return *leitor.erro();
            // Folding has reduced a valid end such as 2*pi to one constant. An end that uses u, or
            // one that could not be folded such as 1/0, is still an operation and is refused here.
            if (nos[std::size_t(r)].op != Op::constante)
                return formata("the end %c of u=A..B must be a finite constant", l ? 'B' : 'A');
            extremos[l] = nos[std::size_t(r)].c;
        }
        if (!(extremos[0] < extremos[1])) return std::string("the range of u must have A < B");
        f->a_ = extremos[0];
        f->b_ = extremos[1];
    }
    // Comes after both expressions are read, since it renumbers entries that the readers and
    // `vistos` refer to by index.
    f->poda();
    return std::move(*f);
}

void Formula::poda()
{
    std::vector<int> novo(nos_.size(), -1);
    std::vector<char> usado(nos_.size(), 0);
    usado[std::size_t(x_)] = usado[std::size_t(y_)] = true;
    // One backward pass is enough: an entry's users all lie after it, so its mark is settled by
    // the time it is reached. Folding leaves entries to drop: 2*3 adds 6 and nothing uses the 2
    // and the 3 any more.
    for (std::size_t i = nos_.size(); i-- > 0;)
        if (usado[i])
            for (const int k : {nos_[i].a, nos_[i].b})
                if (k >= 0) usado[std::size_t(k)] = true;
    std::vector<No> nos;
    for (std::size_t i = 0; i < nos_.size(); ++i) {
        if (!usado[i]) continue;
        No n = nos_[i];
        // Operands come earlier and are marked as used, so their new indices are already known.
        if (n.a >= 0) n.a = novo[std::size_t(n.a)];
        if (n.b >= 0) n.b = novo[std::size_t(n.b)];
        novo[i] = int(nos.size());
        nos.push_back(n);
    }
    nos_ = std::move(nos);
    x_ = novo[std::size_t(x_)];
    y_ = novo[std::size_t(y_)];
    // sin and cos of the same operand: each names the other (b), evaluated together.
    for (std::size_t i = 0; i < nos_.size(); ++i)
        for (std::size_t k = i + 1; k < nos_.size(); ++k)
            if (nos_[i].a == nos_[k].a && ((nos_[i].op == Op::sin && nos_[k].op == Op::cos) || (nos_[i].op == Op::cos && nos_[k].op == Op::sin)) &&
                nos_[i].b < 0 && nos_[k].b < 0) {
                // Done last, because b may now point forward, which breaks the order the passes
                // above depend on. For sin and cos it names a partner, not an operand. Equal
                // entries were merged, so an operand has at most one of each to pair.
                nos_[i].b = int(k);
                nos_[k].b = int(i);
            }
}

void Formula::avalia_todos(double u, std::vector<Jato>& j) const
{
    // Filled in table order, so each operand's jet is ready when aplica reads it. The old contents
    // of `j` do not matter.
    j.resize(nos_.size());
    for (std::size_t i = 0; i < nos_.size(); ++i) {
        const No& n = nos_[i];
        if (n.op == Op::u) {
            j[i] = {u, 1, 0};
        } else if ((n.op == Op::sin || n.op == Op::cos) && n.b >= 0) {
            // sin and cos of one operand from one evaluation of each; the later entry was
            // written with the earlier
            if (n.b < int(i)) continue;
            const Jato& a = j[std::size_t(n.a)];
            const double sn = std::sin(a.v), cs = std::cos(a.v);
            const Jato seno = composta(a, sn, cs, -sn), cosseno = composta(a, cs, -sn, -cs);
            j[i] = n.op == Op::sin ? seno : cosseno;
            j[std::size_t(n.b)] = n.op == Op::sin ? cosseno : seno;
        } else {
            j[i] = aplica(n, j.data());
        }
    }
}

void Formula::avalia(double u, Jato& x, Jato& y) const
{
    // The buffer is kept between calls to avoid allocating for each point, one per thread so that
    // concurrent calls do not share it. The results are copied out before the next call overwrites
    // it.
    thread_local std::vector<Jato> j;
    avalia_todos(u, j);
    x = j[std::size_t(x_)];
    y = j[std::size_t(y_)];
}
