#include "cli.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace {

enum class kind { integer, text, flag };

struct OptionDef {
  std::string_view name;
  kind type;
  std::string_view valueName;
  std::string_view help;
};

constexpr OptionDef defs[] = {
    {"port", kind::integer, "Zahl", "Basis-Port; die WLAN-Freigabe fürs Handy nutzt Port+1 (Standard 8765)"},
    {"data", kind::text, "Pfad", "Pfad zur Datendatei (Standard: fadenschachtel.json neben der .exe)"},
    {"quit", kind::flag, "", "Laufende Fadenschachtel sauber beenden (z. B. vor dem Überschreiben der .exe)"},
    {"nobrowser", kind::flag, "", "ohne Wirkung (Browsermodus)"},
    {"keep", kind::flag, "", "ohne Wirkung (Browsermodus)"},
    {"headless", kind::flag, "",
     "ohne Fenster starten; die erste Ausgabezeile ist die Adresse, die im Browser die Oberfläche öffnet"},
    {"savedir", kind::text, "Ordner",
     "ohne Fenster: Ordner, in den \"Speichern unter\" schreibt (fehlt er: der Download-Ordner, sonst der Benutzerordner)"},
    {"automation", kind::flag, "",
     "Fenster für automatische Tests durch WebKitWebDriver freigeben; läuft neben einem offenen Fenster"},
};

const OptionDef* findDef(std::string_view name) {
  for (const auto& d : defs)
    if (d.name == name) return &d;
  return nullptr;
}

// The spellings a boolean value may take, as other command-line tools of this kind accept them.
std::optional<bool> parseBool(std::string_view v) {
  for (auto t : {"1", "t", "T", "true", "TRUE", "True"})
    if (v == t) return true;
  for (auto f : {"0", "f", "F", "false", "FALSE", "False"})
    if (v == f) return false;
  return std::nullopt;
}

// Decimal, optional sign; the base port plus one must still be a port.
std::optional<int> parsePort(std::string_view v) {
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  int n = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (v.empty() || ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
  if (n < 0 || n > 65534) return std::nullopt;
  return n;
}

ParseOutcome failure(std::string line) {
  ParseOutcome out;
  out.status = exitUsage;
  out.message = std::move(line) + "\n" + usage();
  return out;
}

}  // namespace

std::string usage() {
  std::string s = "Aufruf: fadenschachtel [Optionen]\n";
  for (const auto& d : defs) {
    s += "  -";
    s += d.name;
    if (!d.valueName.empty()) {
      s += ' ';
      s += d.valueName;
    }
    s += "\n        ";
    s += d.help;
    s += '\n';
  }
  return s;
}

ParseOutcome parseCommandLine(const std::vector<std::string>& args) {
  ParseOutcome out;
  out.run = true;
  Options& o = out.opts;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (a.size() < 2 || a[0] != '-') break;  // first non-option ("-" alone included)
    std::string_view body = a.substr(1);
    if (body[0] == '-') {
      body.remove_prefix(1);
      if (body.empty()) break;  // "--" ends the options
    }
    if (body.empty() || body[0] == '-' || body[0] == '=')
      return failure("ungültige Option: " + std::string(a));

    std::string_view name = body;
    std::optional<std::string_view> value;
    if (auto eq = body.find('='); eq != std::string_view::npos) {
      name = body.substr(0, eq);
      value = body.substr(eq + 1);
    }
    if (name == "h" || name == "help") {
      ParseOutcome help;
      help.message = usage();
      return help;
    }
    const OptionDef* def = findDef(name);
    if (!def) return failure("unbekannte Option: -" + std::string(name));

    if (def->type == kind::flag) {
      bool on = true;
      if (value) {
        auto b = parseBool(*value);
        if (!b)
          return failure("ungültiger Wert \"" + std::string(*value) + "\" für -" + std::string(name) +
                         ": erwartet true oder false");
        on = *b;
      }
      if (name == "quit") o.quit = on;
      else if (name == "nobrowser") o.nobrowser = on;
      else if (name == "keep") o.keep = on;
      else if (name == "headless") o.headless = on;
      else if (name == "automation") o.automation = on;
      continue;
    }

    if (!value) {
      if (i + 1 >= args.size()) return failure("Option -" + std::string(name) + " braucht einen Wert");
      value = args[++i];
    }
    if (def->type == kind::integer) {
      auto p = parsePort(*value);
      if (!p)
        return failure("ungültiger Wert \"" + std::string(*value) + "\" für -" + std::string(name) +
                       ": erwartet eine ganze Zahl von 0 bis 65534");
      o.port = *p;
    } else if (name == "data") {
      o.data = std::string(*value);
    } else if (name == "savedir") {
      o.savedir = std::string(*value);
    }
  }
  return out;
}
