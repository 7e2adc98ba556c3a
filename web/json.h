// One writer of JSON text for the page's bridges: values appended in order, commas and the
// escaping of strings its own. Numbers in C's %.{digits}g (17 digits round-trip a double, 9 a
// float); a number that is not finite is written null, as JSON has no NaN or infinity.
// Strings are escaped as JSON requires: '"' and '\' with a backslash, \n \r \t \b \f by
// name, any other control character as \u00XX; other bytes (UTF-8 included) as they are.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Json {
public:
    Json& abre_objeto();
    Json& fecha_objeto();
    Json& abre_lista();
    Json& fecha_lista();
    // Inside an object, the name of the value written next.
    Json& chave(std::string_view nome);
    Json& numero(double x, int digitos = 17);
    Json& inteiro(long long n);
    Json& logico(bool b);
    Json& nulo();
    Json& texto(std::string_view s);
    // A value already written as JSON text, as it is.
    Json& bruto(std::string_view json);
    // A list of numbers, each with `digitos` digits.
    Json& numeros(const double* v, std::size_t n, int digitos = 17);
    Json& numeros(const std::vector<double>& v, int digitos = 17) { return numeros(v.data(), v.size(), digitos); }
    Json& numeros(std::initializer_list<double> v, int digitos = 17) { return numeros(v.begin(), v.size(), digitos); }
    Json& numeros(const float* v, std::size_t n, int digitos = 9);

    // The text so far; complete once every object and list opened is closed.
    const std::string& str() const { return texto_; }
    const char* c_str() const { return texto_.c_str(); }

private:
    void antes_do_valor();
    std::string texto_;
    std::string com_elemento_;  // per open object or list: '1' once it holds a value, else '0'
    bool apos_chave_ = false;
};

// `s` as a JSON string, quotes included.
std::string texto_json(std::string_view s);

// A flat JSON object of strings read: each member's name and its value unescaped (\uXXXX of
// the Basic Multilingual Plane as UTF-8), in the text's order. Nothing when the text is not one
// object whose every value is a string (numbers, true, false, null, nested objects and lists
// included), or names one member twice.
using ObjetoPlano = std::vector<std::pair<std::string, std::string>>;  // in the text's order
std::optional<ObjetoPlano> le_objeto_plano(std::string_view json);
// The value of member `nome`, or null when the object has none.
const std::string* valor_de(const ObjetoPlano& o, std::string_view nome);
