#pragma once

#include <string>

namespace lumaquill::api {

// The public root certificate authorities the client trusts, as one PEM text. Built into the
// program so that server certificates never depend on the operating system's trust settings.
const std::string& ca_certificates_pem();

}  // namespace lumaquill::api
