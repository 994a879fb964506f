/*
 * Sends one blocking HTTP request at a time over a reused libcurl easy handle and gathers the
 * outcome into an HttpResult. The public request methods differ in the body and headers they
 * prepare; perform sets the options, runs the transfer and reads back the status and content type.
 * While it runs, libcurl feeds the body to append and the header lines to add_header, which write
 * straight into the result. The time-out and trusted certificate are read on each request, so a
 * change applies from the next one.
 */
#include "tests/fake_dsm/tests/curl_client.hpp"

#include "tests/fake_dsm/params.hpp"

#include <cctype>

namespace orvane::fake_dsm::testing {

namespace {

// libcurl treats any return value other than the number of bytes offered as a write error and
// aborts the transfer.
std::size_t append(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// "Name: value\r\n" -> headers["name"] = "value"
std::size_t add_header(char* data, std::size_t size, std::size_t count, void* target) {
    // libcurl does not null-terminate the data, so the length has to come from size * count.
    std::string line(data, size * count);
    auto colon = line.find(':');
    // The status line "HTTP/1.1 200 OK" and the blank line that ends the headers have no colon and
    // are passed over.
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        for (auto& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        // With nothing but "\r\n" left, the search gives npos, npos + 1 wraps to 0 and the value
        // becomes empty. A repeated header name keeps the last value.
        value.erase(value.find_last_not_of("\r\n") + 1);
        (*static_cast<std::map<std::string, std::string>*>(target))[name] = value;
    }
    return size * count;
}

} // namespace

CurlClient::CurlClient() : m_handle(curl_easy_init()) {}

CurlClient::~CurlClient() {
    curl_easy_cleanup(m_handle);
}

HttpResult CurlClient::perform(const std::string& url, const std::string* body,
                               const std::vector<std::string>& headers) {
    HttpResult result;
    // Drops the options of the previous request, so a body posted earlier cannot turn the next get
    // into a POST. Open connections survive a reset.
    curl_easy_reset(m_handle);
    curl_easy_setopt(m_handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(m_handle, CURLOPT_WRITEFUNCTION, append);
    curl_easy_setopt(m_handle, CURLOPT_WRITEDATA, &result.body);
    curl_easy_setopt(m_handle, CURLOPT_HEADERFUNCTION, add_header);
    curl_easy_setopt(m_handle, CURLOPT_HEADERDATA, &result.headers);
    curl_easy_setopt(m_handle, CURLOPT_TIMEOUT_MS, static_cast<long>(m_timeout.count()));
    curl_easy_setopt(m_handle, CURLOPT_NOSIGNAL, 1L);
    // Longer than any test's time-out: a server that never says "100 Continue" fails the test.
    curl_easy_setopt(m_handle, CURLOPT_EXPECT_100_TIMEOUT_MS, 60'000L);
    if (m_trusted_pem.empty()) {
        curl_easy_setopt(m_handle, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(m_handle, CURLOPT_SSL_VERIFYHOST, 0L);
    } else {
        // CURL_BLOB_COPY makes libcurl keep its own copy, since blob goes out of scope before the
        // transfer starts. Peer and host checks stay at their defaults, which are on after the
        // reset.
        curl_blob blob{m_trusted_pem.data(), m_trusted_pem.size(), CURL_BLOB_COPY};
        curl_easy_setopt(m_handle, CURLOPT_CAINFO_BLOB, &blob);
    }
    curl_slist* list = nullptr;
    for (const auto& header : headers)
        list = curl_slist_append(list, header.c_str());
    // libcurl keeps the pointer, not a copy, so the list may be freed only after
    // curl_easy_perform.
    curl_easy_setopt(m_handle, CURLOPT_HTTPHEADER, list);
    if (body) {
        // Setting this turns the request into a POST. The text is not copied either and must
        // outlive the transfer; the explicit size lets it hold null bytes.
        curl_easy_setopt(m_handle, CURLOPT_POSTFIELDS, body->c_str());
        curl_easy_setopt(m_handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
    }
    result.code = curl_easy_perform(m_handle);
    curl_easy_getinfo(m_handle, CURLINFO_RESPONSE_CODE, &result.status);
    char* content_type = nullptr;
    curl_easy_getinfo(m_handle, CURLINFO_CONTENT_TYPE, &content_type);
    // The pointer belongs to the handle and is null when the answer had no Content-Type, hence the
    // check and the copy.
    if (content_type)
        result.content_type = content_type;
    curl_slist_free_all(list);
    return result;
}

HttpResult CurlClient::get(const std::string& url, const std::vector<std::string>& headers) {
    return perform(url, nullptr, headers);
}

HttpResult CurlClient::post_form(const std::string& url, const std::string& body,
                                 const std::vector<std::string>& headers) {
    auto all = headers;
    all.push_back("Content-Type: application/x-www-form-urlencoded");
    return perform(url, &body, all);
}

HttpResult CurlClient::post_json(const std::string& url, const nlohmann::json& body) {
    auto text = body.dump();
    return perform(url, &text, {"Content-Type: application/json"});
}

std::string form(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string text;
    for (const auto& [key, value] : pairs) {
        // Each pair adds at least its '=', so the text is empty only before the first pair, even
        // if that pair is empty.
        if (!text.empty())
            text += '&';
        text += form_encode(key) + '=' + form_encode(value);
    }
    return text;
}

} // namespace orvane::fake_dsm::testing
