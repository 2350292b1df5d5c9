#pragma once
// The `host` interface: what the page API needs from the host services (windowHost), and all
// that the two share, so that neither pulls in the other.
#include <string>

#include "result.h"

class host {
 public:
  virtual ~host() = default;
  virtual void CloseAck() = 0;                            // the page acknowledged the close question
  virtual void OpenURL(const std::string& url) = 0;      // open the address in the system browser
  virtual void Quit() = 0;                                // end the program now
  virtual Result<std::string> SaveFile(const std::string& name, const std::string& bytes) = 0;  // "" = cancelled
  virtual std::string Shell() = 0;                        // the desktop-shell identifier
};
