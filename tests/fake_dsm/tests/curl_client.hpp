#pragma once

// A small blocking libcurl client for the fake's own tests. One client keeps one easy handle,
// so consecutive requests reuse the connection as the program's client does.

#include <chrono>
#include <curl/curl.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace orvane::fake_dsm::testing {

struct HttpResult {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string content_type;
    std::string body;
    std::map<std::string, std::string> headers; // names in lower case

    // The body as JSON; discarded when it is not one JSON value.
    nlohmann::json json() const { return nlohmann::json::parse(body, nullptr, false); }
};

class CurlClient {
  public:
    CurlClient();
    ~CurlClient();
    CurlClient(const CurlClient&) = delete;
    CurlClient& operator=(const CurlClient&) = delete;

    void set_timeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    // Trust exactly this certificate (PEM) and check the host name; without it, https
    // certificates are accepted unchecked, as the program does for a NAS.
    void trust_certificate(std::string pem) { m_trusted_pem = std::move(pem); }

    HttpResult get(const std::string& url, const std::vector<std::string>& headers = {});
    HttpResult post_form(const std::string& url, const std::string& body,
                         const std::vector<std::string>& headers = {});
    HttpResult post_json(const std::string& url, const nlohmann::json& body);

  private:
    HttpResult perform(const std::string& url, const std::string* body,
                       const std::vector<std::string>& headers);

    CURL* m_handle;
    std::chrono::milliseconds m_timeout{5000};
    std::string m_trusted_pem;
};

// "a=1&b=two+words" from pairs, form-encoded.
std::string form(const std::vector<std::pair<std::string, std::string>>& pairs);

} // namespace orvane::fake_dsm::testing
