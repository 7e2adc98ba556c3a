// The sink every writer of this library streams its file into.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Takes the next block of a file, in order; returns what went wrong, as a sentence, or
// nothing. A writer stops at the first failure and returns it.
using EscreveBloco = std::function<std::optional<std::string>(std::string_view bloco)>;
