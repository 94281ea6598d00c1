#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/PrivateSocketFolder.h"

namespace TestSupport {

// Certificates made with openssl for one test, in a folder of their own: an authority "ca" with a "server"
// (for 127.0.0.1) and a "client" certificate, and a "stranger" client certificate from "other-ca". Each as
// NAME.pem with its key NAME.key; removed with the folder.
class TestCertificates {
public:
    TestCertificates()
    {
        if (!_folder.IsValid())
            return;
        const std::string script =
            "cd '" + _folder.Path() + "' && "
            "key() { openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout $1.key -subj /CN=$1 $2; } && "
            "key ca '-x509 -days 1 -out ca.pem' && key other-ca '-x509 -days 1 -out other-ca.pem' && "
            "printf 'subjectAltName=IP:127.0.0.1\\n' > san.txt && "
            "sign() { key $1 '-out '$1'.csr' && openssl x509 -req -in $1.csr -CA $2.pem -CAkey $2.key "
            "-CAcreateserial -days 1 -out $1.pem -extfile san.txt; } && "
            "sign server ca && sign client ca && sign stranger other-ca";
        _made = std::system(("(" + script + ") >/dev/null 2>&1").c_str()) == 0;
    }

    bool IsValid() const { return _made; }
    std::string Path(const std::string& name) const { return _folder.Path(name); }
    // The file's text; empty when it cannot be read.
    std::string Text(const std::string& name) const
    {
        std::ifstream file(Path(name));
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    PrivateSocketFolder _folder;
    bool _made = false;
};

} // namespace TestSupport
