#pragma once

// A stand-in for the TMDB web API for tests: HTTPS on a loopback port chosen by the operating
// system, with the certificate and key it is given. GET /3/search/multi and /3/search/movie
// answer the JSON set for them (status 200); every request target is logged.

#include "core/base/result.hpp"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace orvane::testing {

struct FakeTmdbReplies {
    nlohmann::json multi = {{"page", 1}, {"results", nlohmann::json::array()}};
    nlohmann::json movie = {{"page", 1}, {"results", nlohmann::json::array()}};
};

class FakeTmdb {
  public:
    static Result<std::unique_ptr<FakeTmdb>>
    start(const std::string& certificate_pem, const std::string& key_pem, FakeTmdbReplies replies);
    ~FakeTmdb(); // stops and joins the server thread

    FakeTmdb(const FakeTmdb&) = delete;
    FakeTmdb& operator=(const FakeTmdb&) = delete;

    std::string host() const;                 // "127.0.0.1:PORT"
    std::vector<std::string> targets() const; // "/3/search/multi?api_key=...", in order

    class Impl;

  private:
    explicit FakeTmdb(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace orvane::testing
