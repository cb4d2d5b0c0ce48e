#pragma once

#include <string>

// Sends one file through the user's mail client: xdg-email is started with an argument
// list (no shell), so no text can change what runs. The user sends from the client's
// window; an exit status of 0 counts as sent. An empty recipient means the laboratory's
// order address; an empty subject becomes "Requested File". False, after a message, when
// there is no recipient or the client cannot be started.
bool SendMailMapi(const std::string& recipient, const std::string& subject, const std::string& note,
                  const std::string& attachment);
