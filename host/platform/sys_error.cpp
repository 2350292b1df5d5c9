#include "platform/sys_error.h"

#include <cerrno>
#include <cstring>

std::string errnoText(int err) {
  // The user reads these in German sentences; the system's own text follows the locale, which
  // without a window is the C locale's English.
  switch (err) {
    case ENOENT: return "Datei oder Ordner nicht vorhanden";
    case EACCES: return "keine Berechtigung";
    case EPERM: return "Vorgang nicht erlaubt";
    case EISDIR: return "ist ein Ordner";
    case ENOTDIR: return "ist kein Ordner";
    case ENOSPC: return "kein Platz mehr auf dem Datenträger";
    case EDQUOT: return "Speicherkontingent erschöpft";
    case EROFS: return "Datenträger ist schreibgeschützt";
    case EEXIST: return "ist schon vorhanden";
    case EMFILE: return "zu viele offene Dateien";
    case ENFILE: return "zu viele offene Dateien im System";
    case ENAMETOOLONG: return "Name zu lang";
    case ELOOP: return "zu viele symbolische Verknüpfungen";
    case EIO: return "Ein-/Ausgabefehler";
    case EBUSY: return "Gerät oder Datei belegt";
    case ETXTBSY: return "Datei wird gerade ausgeführt";
    case EXDEV: return "anderer Datenträger";
    case EINVAL: return "ungültiges Argument";
    case ENOMEM: return "nicht genug Speicher";
    case EFBIG: return "Datei zu groß";
    default: break;
  }
  char buf[256];
  // GNU strerror_r: answers a pointer that may or may not be buf.
  return std::string("Systemfehler ") + std::to_string(err) + " (" + strerror_r(err, buf, sizeof buf) + ")";
}

Error sysError(const std::string& what, int err) { return Error{what + ": " + errnoText(err)}; }
