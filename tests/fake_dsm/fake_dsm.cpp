/*
 * Starts the fake server, decides the reply to each request and gives tests a thread-safe handle
 * on it. FakeDsm::start builds an Impl, whose open prepares the certificate and TLS context, binds
 * the listeners and then runs the io loop on one thread. For each request, decide tries the
 * control endpoints, then logs the request, picks a fault and routes it to the NAS or plain web
 * replies. The log, the faults and the state are shared between the server thread and callers, so
 * both sides take the same mutex.
 */
#include "tests/fake_dsm/fake_dsm.hpp"

#include "tests/fake_dsm/control_api.hpp"
#include "tests/fake_dsm/log_entry.hpp"
#include "tests/fake_dsm/params.hpp"
#include "tests/fake_dsm/routes.hpp"
#include "tests/fake_dsm/server.hpp"

namespace orvane::fake_dsm {

namespace asio = boost::asio;
using asio::ip::tcp;

// The state and the faults are built from options, as start_options has been moved from by then.
// The faults are a working copy that strike counts down, so the scenario's own list stays
// unchanged.
FakeDsm::Impl::Impl(StartOptions start_options)
    : work(io.get_executor()), http_acceptor(io), https_acceptor(io), no_http_acceptor(io),
      options(std::move(start_options)), state(options.scenario), faults(options.scenario.faults) {}

FakeDsm::Impl::~Impl() {
    stop();
}

namespace {

// Each step runs only if the one before it succeeded, so the message tells of the first error. The
// address must be numeric, as make_address resolves no names. With port 0 the system picks one,
// which is why the port is read back from the socket.
Result<std::uint16_t> listen(tcp::acceptor& acceptor, const std::string& address,
                             std::uint16_t port) {
    boost::system::error_code error;
    auto ip = asio::ip::make_address(address, error);
    if (error)
        return fail("fake_dsm: not an address: " + address);
    tcp::endpoint endpoint(ip, port);
    acceptor.open(endpoint.protocol(), error);
    if (!error)
        acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error)
        acceptor.bind(endpoint, error);
    if (!error)
        acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error)
        return fail("fake_dsm: cannot listen on " + address + ":" + std::to_string(port) + ": " +
                    error.message());
    return acceptor.local_endpoint().port();
}

// An empty path or api places no condition, so a fault with neither strikes any request. When both
// are set, both must match.
bool matches(const Fault& fault, const IncomingRequest& request) {
    if (!fault.path.empty() && fault.path != request.path)
        return false;
    if (fault.api.empty())
        return true;
    // The parameter may arrive as JSON text, in quotes, so it is unquoted before it is compared
    // with the plain name.
    auto api = request.param("api");
    return api && unquote_json_text(*api) == fault.api;
}

} // namespace

Status FakeDsm::Impl::open_listeners() {
    const auto& address = options.bind_address;
    if (options.protocols != Protocols::https_only) {
        auto port = listen(http_acceptor, address, options.http_port);
        if (!port)
            return std::move(port).take_error();
        ports.http = *port;
    }
    if (options.protocols != Protocols::http_only) {
        auto port = listen(https_acceptor, address, options.https_port);
        if (!port)
            return std::move(port).take_error();
        ports.https = *port;
    }
    // This listener opens whatever protocols were chosen; a listener left out above keeps port 0.
    auto port = listen(no_http_acceptor, address, options.no_http_port);
    if (!port)
        return std::move(port).take_error();
    ports.no_http = *port;
    return done();
}

Status FakeDsm::Impl::open(FakeDsm& fake) {
    owner = &fake;
    if (options.certificate) {
        certificate = *options.certificate;
    } else {
        // The certificate is made for the bind address, so a client that connects by IP address
        // and trusts it can also match the address.
        auto generated = generate_self_signed_certificate("fake-nas", options.bind_address);
        if (!generated)
            return std::move(generated).take_error();
        certificate = std::move(*generated);
    }
    auto digest = certificate_sha256_fingerprint(certificate.certificate_pem);
    if (!digest)
        return std::move(digest).take_error();
    fingerprint = *digest;
    // Asio reports a bad certificate or key here by throwing; this turns it into the failed Status
    // that callers of open expect.
    try {
        ssl_context.emplace(asio::ssl::context::tls_server);
        ssl_context->use_certificate_chain(asio::buffer(certificate.certificate_pem));
        ssl_context->use_private_key(asio::buffer(certificate.private_key_pem),
                                     asio::ssl::context::pem);
    } catch (const boost::system::system_error& error) {
        return fail(std::string("fake_dsm: unusable certificate: ") + error.what());
    }
    // The ports are bound before open returns, so a test can read them and connect as soon as
    // start succeeds.
    if (auto status = open_listeners(); !status)
        return status;
    start_serving(*this);
    // One thread, as every handler waits asynchronously: with two, each request was read on one
    // thread and answered on the other, which added a thread hand-off and a lock to every
    // request and made the client's timings depend on how the two met.
    threads.emplace_back([this] { io.run(); });
    return done();
}

// Stopping drops handlers that are still waiting instead of finishing them. The join then ensures
// that no handler runs while members are destroyed. A second call finds no threads and does
// nothing, so both destructors may call it. It must not run on the server thread, which would then
// join itself.
void FakeDsm::Impl::stop() {
    io.stop();
    for (auto& thread : threads)
        if (thread.joinable())
            thread.join();
    threads.clear();
}

// The caller must hold the mutex, as this changes the fault list. Only the first match strikes,
// and its count alone goes down: with times 2 it strikes twice and is then erased. Zero or a
// negative count never runs out.
std::optional<Fault> FakeDsm::Impl::strike(const IncomingRequest& request) {
    for (auto it = faults.begin(); it != faults.end(); ++it) {
        if (!matches(*it, request))
            continue;
        // Copied first, because erasing the entry would leave nothing to return.
        Fault fault = *it;
        if (it->times > 0 && --it->times == 0)
            faults.erase(it);
        return fault;
    }
    return std::nullopt;
}

Decision FakeDsm::Impl::decide(const IncomingRequest& request) {
    // Runs before the lock is taken, since it is handed the FakeDsm, whose own methods lock the
    // same mutex. A control request is therefore neither logged nor struck by a fault.
    if (auto reply = handle_control(*owner, request))
        return {std::move(*reply), std::nullopt};
    std::lock_guard lock(mutex);
    log.push_back(to_log_entry(request, ++sequence));
    auto fault = strike(request);
    // For these actions the real reply is still worked out, so a login, for example, creates its
    // session even if the body is then cut short. With the others, such as stall or html_502, the
    // request is logged but leaves the state untouched.
    bool reaches_nas =
        !fault || fault->action == FaultAction::answer ||
        fault->action == FaultAction::close_mid_body ||
        fault->action == FaultAction::truncated_body || fault->action == FaultAction::trickle ||
        fault->action == FaultAction::long_header || fault->action == FaultAction::many_headers ||
        fault->action == FaultAction::wrong_types;
    Decision decision{{}, fault};
    if (fault && fault->action == FaultAction::dsm_error)
        decision.reply = dsm_error_reply(state.scenario(), fault->code);
    else if (reaches_nas)
        decision.reply = options.personality == Personality::nas ? route_nas(state, request)
                                                                 : route_plain_web(request);
    return decision;
}

// The public face

FakeDsm::FakeDsm(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

// Stops the server while this object is still whole, because handlers reach it through the owner
// pointer.
FakeDsm::~FakeDsm() {
    m_impl->stop();
}

Result<std::unique_ptr<FakeDsm>> FakeDsm::start(StartOptions options) {
    // The object must exist before open, which stores its address as owner. If open fails, the
    // pointer destroys it again.
    std::unique_ptr<FakeDsm> fake(new FakeDsm(std::make_unique<Impl>(std::move(options))));
    if (auto status = fake->m_impl->open(*fake); !status)
        return std::move(status).take_error();
    return fake;
}

// Needs no lock, as open sets the ports before start hands the object out.
Ports FakeDsm::ports() const {
    return m_impl->ports;
}
std::string FakeDsm::bind_address() const {
    return m_impl->options.bind_address;
}

namespace {

std::string url(const char* scheme, const std::string& address, std::uint16_t port) {
    bool v6 = address.find(':') != std::string::npos;
    return std::string(scheme) + "://" + (v6 ? "[" + address + "]" : address) + ":" +
           std::to_string(port);
}

} // namespace

std::string FakeDsm::http_url() const {
    return url("http", m_impl->options.bind_address, m_impl->ports.http);
}
std::string FakeDsm::https_url() const {
    return url("https", m_impl->options.bind_address, m_impl->ports.https);
}
const Certificate& FakeDsm::certificate() const {
    return m_impl->certificate;
}
std::string FakeDsm::certificate_fingerprint() const {
    return m_impl->fingerprint;
}

// Returns a copy, so the caller can walk it while new requests are being logged.
std::vector<LoggedRequest> FakeDsm::requests() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->log;
}

// The sequence counter is not reset, so later entries continue the numbering.
void FakeDsm::clear_requests() {
    std::lock_guard lock(m_impl->mutex);
    m_impl->log.clear();
}

void FakeDsm::add_fault(Fault fault) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->faults.push_back(std::move(fault));
}

void FakeDsm::clear_faults() {
    std::lock_guard lock(m_impl->mutex);
    m_impl->faults.clear();
}

std::vector<Fault> FakeDsm::faults() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->faults;
}

void FakeDsm::replace_scenario(Scenario scenario) {
    std::lock_guard lock(m_impl->mutex);
    // Faults already set stay and come first, so they win over the new ones. They are copied
    // before the scenario is moved away below.
    for (const auto& fault : scenario.faults)
        m_impl->faults.push_back(fault);
    m_impl->state.replace_scenario(std::move(scenario));
}

Scenario FakeDsm::scenario() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->state.scenario();
}

void FakeDsm::advance_clock(std::chrono::seconds by) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->state.advance_clock(by);
}

// The account pointer leads into the scenario, which replace_scenario may swap, so it is used only
// under the lock.
std::optional<std::string> FakeDsm::current_otp_code(const std::string& account) const {
    std::lock_guard lock(m_impl->mutex);
    const Account* found = m_impl->state.scenario().find_account(account);
    return found ? m_impl->state.current_otp_code(*found) : std::nullopt;
}

std::size_t FakeDsm::session_count() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->state.session_count();
}

} // namespace orvane::fake_dsm

namespace orvane::fake_dsm {

std::uint64_t FakeDsm::generated_bytes_sent() const {
    return m_impl->generated_bytes_sent.load();
}

std::size_t FakeDsm::generated_sends_open() const {
    return m_impl->generated_sends_open.load();
}

} // namespace orvane::fake_dsm
