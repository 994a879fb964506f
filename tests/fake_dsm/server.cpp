// Sockets: accept, read one request after another, answer as decided, misbehave on demand.

#include "tests/fake_dsm/server.hpp"

#include "tests/fake_dsm/fault_replies.hpp"
#include "tests/fake_dsm/generated_file.hpp"
#include "tests/fake_dsm/params.hpp"
#include "tests/fake_dsm/routes.hpp"

#include <algorithm>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <sstream>

namespace orvane::fake_dsm {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;
using Tls = asio::ssl::stream<tcp::socket>;
// Makes an awaited operation return its error code as the first tuple element where it would
// otherwise throw, so a client that hangs up is an ordinary branch in the code below.
constexpr auto tuple_awaitable = asio::as_tuple(asio::use_awaitable);

namespace {

// The error_code overloads keep this from throwing when the peer has already gone and shutdown
// fails.
void close(tcp::socket& socket) {
    boost::system::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}

std::string lower(std::string text) {
    // tolower is undefined for negative values other than EOF, and a plain char above 127 may be
    // negative, hence the cast to unsigned char first.
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Copies what the handlers need out of the Beast message, so the result does not depend on the
// parser's lifetime. A target of "/a.cgi?x=1" becomes path "/a.cgi" and a query parsed from "x=1".
IncomingRequest to_incoming(const http::request<http::string_body>& message,
                            std::uint64_t connection_id, Listener listener,
                            const std::string& peer) {
    IncomingRequest request;
    request.connection_id = connection_id;
    request.listener = listener;
    request.peer_address = peer;
    request.method = std::string(message.method_string());
    std::string_view target = message.target();
    auto question = target.find('?');
    // Without a question mark `question` is npos, and substr then takes the whole target.
    request.path = std::string(target.substr(0, question));
    if (question != std::string_view::npos)
        request.query = parse_form(target.substr(question + 1));
    // Keys are stored in lower case, so lookups such as the content-type one below must use lower
    // case. A repeated header keeps its last value.
    for (const auto& field : message)
        request.headers[lower(std::string(field.name_string()))] = std::string(field.value());
    request.body = message.body();
    auto content_type = lower(request.header("content-type").value_or(""));
    // A prefix test, because the type may be followed by a charset parameter. The raw body stays
    // available in `body` either way.
    if (content_type.starts_with("application/x-www-form-urlencoded"))
        request.form = parse_form(request.body);
    return request;
}

http::response<http::string_body> to_message(const HttpReply& reply, unsigned version,
                                             bool keep_alive) {
    http::response<http::string_body> message{static_cast<http::status>(reply.status), version};
    message.set(http::field::server, "nginx");
    message.set(http::field::content_type, reply.content_type);
    // set replaces, so a header in the reply can override the server name or content type above,
    // and of two with the same name the later one remains.
    for (const auto& [name, value] : reply.headers)
        message.set(name, value);
    message.body() = reply.body;
    message.keep_alive(keep_alive);
    // Must come after the body is assigned, since it derives Content-Length from it.
    message.prepare_payload();
    return message;
}

// A web server answers bytes that are no HTTP request, a TLS hello among them, with 400 and
// hangs up; a peer that merely went away gets nothing.
constexpr std::string_view bad_request =
    "HTTP/1.1 400 Bad Request\r\nContent-Type: text/html\r\nContent-Length: 0\r\n"
    "Connection: close\r\n\r\n";

bool is_malformed_request(const boost::system::error_code& error) {
    // The HTTP error category is reached through one of its codes. Socket errors belong to other
    // categories and so never count as malformed.
    static const auto& http_errors = http::make_error_code(http::error::bad_method).category();
    return error && error.category() == http_errors && error != http::error::end_of_stream &&
           error != http::error::partial_message;
}

// curl asks before it sends a large body, and waits a second for leave when not answered.
bool wants_continue(const http::request<http::string_body>& message) {
    return lower(std::string(message[http::field::expect])) == "100-continue";
}

// Waits until the client hangs up: a stalled reply never comes.
template <class Stream> asio::awaitable<void> wait_for_hang_up(Stream& stream) {
    // Whatever the client still sends is read and dropped; only a read error, end of stream
    // included, ends the wait.
    char sink[512];
    for (;;) {
        auto [error, n] = co_await stream.async_read_some(asio::buffer(sink), tuple_awaitable);
        if (error)
            co_return;
    }
}

// The head and half of the body, as if the NAS died while sending.
template <class Stream>
asio::awaitable<void> send_half(Stream& stream, const http::response<http::string_body>& message) {
    std::ostringstream text;
    text << message;
    auto whole = text.str();
    // Removes the last half of the body, rounded down. With a head of 100 bytes and a body of 10,
    // 105 of the 110 bytes go out. Content-Length still says 10, so the client can tell that the
    // reply is short once the caller hangs up.
    auto cut = whole.size() - message.body().size() / 2;
    co_await asio::async_write(stream, asio::buffer(whole.data(), cut), tuple_awaitable);
}

// The replies that are streamed: a huge or endless JSON text, or a normal reply sent a byte at
// a time. Each stops when the client hangs up.
template <class Stream>
asio::awaitable<void> send_all(Stream& stream, std::string_view bytes, bool& broken) {
    // `broken` is sticky: once a write fails it stays true, and the callers' loops test it to
    // stop. `bytes` is only a view and must stay valid until the write is over.
    auto [error, n] = co_await asio::async_write(stream, asio::buffer(bytes), tuple_awaitable);
    broken = broken || error;
}

// Sends a well-formed JSON text of exactly `size` bytes, with a matching Content-Length, without
// ever holding it whole in memory.
template <class Stream> asio::awaitable<void> send_huge_body(Stream& stream, std::size_t size) {
    const std::string opening = R"({"success":true,"data":{"padding":")";
    const std::string closing = R"("}})";
    // The opening takes 35 bytes and the closing 3, so smaller sizes are raised to 38. This also
    // keeps the subtraction for `left` from wrapping around. A size of 100 leaves 62 bytes of
    // padding.
    size = std::max(size, opening.size() + closing.size());
    bool broken = false;
    // The joined string is a temporary that lives until the whole co_await expression is finished,
    // so the view passed on stays valid.
    co_await send_all(stream,
                      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                          std::to_string(size) + "\r\n\r\n" + opening,
                      broken);
    const std::string chunk(64 * 1024, 'x');
    std::size_t left = size - opening.size() - closing.size();
    while (!broken && left > 0) {
        const std::size_t part = std::min(left, chunk.size());
        co_await send_all(stream, std::string_view(chunk).substr(0, part), broken);
        left -= part;
    }
    if (!broken)
        co_await send_all(stream, closing, broken);
}

// Chunked framing needs no total length, and the terminating zero-size chunk is never sent, so the
// body has no end and the loop stops only when a write fails.
template <class Stream> asio::awaitable<void> send_endless_chunks(Stream& stream) {
    bool broken = false;
    co_await send_all(stream,
                      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                      "Transfer-Encoding: chunked\r\n\r\n",
                      broken);
    const std::string opening = R"({"success":true,"data":")";
    std::ostringstream first;
    // A chunk is its size in hex, CRLF, the data, CRLF. The opening has 24 bytes, so its size line
    // reads 18; the 64 KiB chunks below announce 10000.
    first << std::hex << opening.size() << "\r\n" << opening << "\r\n";
    co_await send_all(stream, first.str(), broken);
    std::ostringstream chunk;
    const std::size_t chunk_size = 64 * 1024;
    chunk << std::hex << chunk_size << "\r\n" << std::string(chunk_size, 'x') << "\r\n";
    // Framed once and sent again on each turn, so memory stays constant however long the client
    // reads.
    const std::string framed = chunk.str();
    while (!broken)
        co_await send_all(stream, framed, broken);
}

template <class Stream>
asio::awaitable<void> send_trickle(Stream& stream, const http::response<http::string_body>& message,
                                   std::chrono::milliseconds interval) {
    std::ostringstream text;
    text << message;
    const auto whole = text.str();
    // The head is what precedes the body in the serialized text. It goes out in one piece, so the
    // client learns the full Content-Length at once and then waits for the body.
    const auto body_start = whole.size() - message.body().size();
    bool broken = false;
    co_await send_all(stream, std::string_view(whole).substr(0, body_start), broken);
    for (std::size_t at = body_start; !broken && at < whole.size(); ++at) {
        // One wait before each byte, so the reply takes about body size times interval: 200 bytes
        // at 50 ms need 10 seconds.
        asio::steady_timer timer(stream.get_executor(), interval);
        co_await timer.async_wait(tuple_awaitable);
        co_await send_all(stream, std::string_view(whole).substr(at, 1), broken);
    }
}

// A header line longer than Beast's fields can hold, put in after the status line.
template <class Stream>
asio::awaitable<void> send_with_long_header(Stream& stream,
                                            const http::response<http::string_body>& message,
                                            std::size_t length) {
    std::ostringstream text;
    text << message;
    auto whole = text.str();
    // The first CRLF ends the status line, so two bytes further is where the headers begin.
    // Content-Length stays right because only the head grows.
    whole.insert(whole.find("\r\n") + 2, "X-Padding: " + std::string(length, 'a') + "\r\n");
    bool broken = false;
    co_await send_all(stream, whole, broken);
}

// A size of 0 in the fault means that none was given.
std::size_t measure(const Fault& fault, std::size_t fallback) {
    return fault.size ? fault.size : fallback;
}

// The default of 307 makes a client repeat the same method and body at the new place. The original
// target is appended with its query: location "/moved" and target "/a?b=1" give "/moved/a?b=1".
HttpReply redirection(const Fault& fault, std::string_view target) {
    HttpReply reply = html_reply(fault.status ? fault.status : 307, "");
    reply.headers.emplace_back("Location", fault.location + std::string(target));
    return reply;
}

// Handles the faults that change what is answered; those that change how it is sent are left to
// serve_requests. Some cases discard the real reply, others take it over and alter it.
HttpReply replace_body(const Fault& fault, HttpReply reply, std::string_view target) {
    switch (fault.action) {
    case FaultAction::redirect:
        return redirection(fault, target);
    case FaultAction::non_json_body:
        return non_json_reply();
    case FaultAction::html_502:
        return bad_gateway_page();
    case FaultAction::truncated_body:
        return truncated(std::move(reply));
    case FaultAction::deep_json:
        return deep_json_reply(measure(fault, default_depth));
    case FaultAction::many_headers:
        return with_many_headers(std::move(reply), measure(fault, default_header_count));
    case FaultAction::wrong_types:
        return with_wrong_types(std::move(reply), fault.shape);
    // Reached by a plain answer and by the faults that act while sending. They keep the real body,
    // and only a nonzero status in the fault replaces the reply's own.
    default:
        if (fault.status)
            reply.status = fault.status;
        return reply;
    }
}

// Both ends are included, so this cannot express an empty range. Callers have to treat an empty
// file separately.
struct ByteRange {
    std::uint64_t first = 0;
    std::uint64_t last = 0; // inclusive
};

// "bytes=a-b", "bytes=a-" or "bytes=-n" of a file of `size` bytes; none when unsatisfiable.
std::optional<ByteRange> parse_range(std::string_view text, std::uint64_t size) {
    // An empty file has no satisfiable range, and ruling it out here keeps `size - 1` below from
    // wrapping around.
    if (!text.starts_with("bytes=") || size == 0)
        return std::nullopt;
    text.remove_prefix(6);
    auto dash = text.find('-');
    // A comma means several ranges, which are not served; they give no range at all.
    if (dash == std::string_view::npos || text.find(',') != std::string_view::npos)
        return std::nullopt;
    // Accepts digits only. An empty side gives no value, which is how the open forms "a-" and "-n"
    // are told apart below.
    auto number = [](std::string_view digits) -> std::optional<std::uint64_t> {
        if (digits.empty())
            return std::nullopt;
        std::uint64_t value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
        }
        return value;
    };
    auto first = number(text.substr(0, dash));
    auto last = number(text.substr(dash + 1));
    // For 1000 bytes, "bytes=-300" gives 700 to 999, and "bytes=-5000" is more than there is and
    // gives the whole file, 0 to 999.
    if (!first && last) // the last n bytes
        return ByteRange{*last >= size ? 0 : size - *last, size - 1};
    // For 1000 bytes, "bytes=1000-" starts past the end and "bytes=5-2" runs backwards, so neither
    // gives a range. A lone dash has no first number and ends here too.
    if (!first || *first >= size || (last && *last < *first))
        return std::nullopt;
    // An end past the file is clamped: "bytes=900-2000" of 1000 bytes gives 900 to 999.
    return ByteRange{*first, last ? std::min(*last, size - 1) : size - 1};
}

// A file's reply cut to the range the request asks for (206), or refused as unsatisfiable (416);
// a request without one gets the whole file, told that ranges may be asked.
HttpReply ranged(HttpReply reply, const http::request<http::string_body>& message) {
    auto size = static_cast<std::uint64_t>(reply.body.size());
    reply.headers.emplace_back("Accept-Ranges", "bytes");
    auto asked = message.find(http::field::range);
    // Only a successful reply is cut; an error keeps its status and its whole body.
    if (asked == message.end() || reply.status != 200)
        return reply;
    auto range = parse_range(asked->value(), size);
    // parse_range does not tell unreadable text from an unsatisfiable range, so both are answered
    // with 416 and the real size.
    if (!range) {
        reply.status = 416;
        reply.body.clear();
        reply.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
        return reply;
    }
    reply.status = 206;
    reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(range->first) + "-" +
                                                    std::to_string(range->last) + "/" +
                                                    std::to_string(size));
    // Both ends are inclusive, hence the + 1: a range of 0 to 99 copies 100 bytes.
    reply.body = reply.body.substr(range->first, range->last - range->first + 1);
    return reply;
}

// A generated file, or the asked range of it, written piece by piece at the reader's pace.
template <class Stream>
asio::awaitable<bool> send_generated(Stream& stream, FakeDsm::Impl& impl, const HttpReply& reply,
                                     const http::request<http::string_body>& message) {
    // The caller must have checked that generated_size is set. The result tells it whether the
    // connection can take another request.
    auto size = *reply.generated_size;
    ByteRange range{0, size == 0 ? 0 : size - 1};
    unsigned status = 200;
    std::ostringstream head;
    auto asked = message.find(http::field::range);
    if (asked != message.end()) {
        auto parsed = parse_range(asked->value(), size);
        if (!parsed) {
            head << "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" << size
                 << "\r\nContent-Length: 0\r\n\r\n";
            auto text = head.str();
            auto [error, n] =
                co_await asio::async_write(stream, asio::buffer(text), tuple_awaitable);
            // The 416 has an empty body of declared length 0, so the connection can go on unless
            // the write failed.
            co_return !error;
        }
        range = *parsed;
        status = 206;
    }
    // For an empty file the range above is only a placeholder of 0 to 0, which would count as one
    // byte, so the length is set to 0 separately.
    std::uint64_t length = size == 0 ? 0 : range.last - range.first + 1;
    head << "HTTP/1.1 " << status << (status == 206 ? " Partial Content" : " OK")
         << "\r\nServer: nginx\r\nContent-Type: " << reply.content_type
         << "\r\nAccept-Ranges: bytes\r\nContent-Length: " << length << "\r\n";
    if (status == 206)
        head << "Content-Range: bytes " << range.first << "-" << range.last << "/" << size
             << "\r\n";
    head << "\r\n";
    auto text = head.str();
    auto [head_error, head_bytes] =
        co_await asio::async_write(stream, asio::buffer(text), tuple_awaitable);
    if (head_error)
        co_return false;
    // Counted once the head is out and taken back after the loop, so the counter shows the bodies
    // being written at the moment. An early return placed in between would leave it too high.
    ++impl.generated_sends_open;
    // One buffer serves the whole file, and the next piece is made only after the previous write
    // completes, so a slow reader holds back the generation. A length of 150,000 goes out as
    // 65,536, 65,536 and 18,928 bytes.
    std::vector<char> piece(64 * 1024);
    std::uint64_t offset = range.first;
    std::uint64_t left = length;
    bool whole = true;
    while (left > 0) {
        auto count = static_cast<std::size_t>(std::min<std::uint64_t>(left, piece.size()));
        // `offset` is the position in the file, not in the range, so a range starting at 1000 asks
        // for the bytes from 1000 on.
        fill_generated(offset, piece.data(), count);
        auto [error, written] =
            co_await asio::async_write(stream, asio::buffer(piece.data(), count), tuple_awaitable);
        // Added before the error check, so the part of a piece that was written before a failure
        // is counted too.
        impl.generated_bytes_sent += written;
        if (error) {
            whole = false;
            break;
        }
        offset += count;
        left -= count;
    }
    --impl.generated_sends_open;
    // After a body cut short the client would take the next reply for the rest of this one, so
    // only a complete send may keep the connection.
    co_return whole&& message.keep_alive();
}

// Reads requests until the client closes; true when the connection may stay open.
template <class Stream>
asio::awaitable<void> serve_requests(Stream& stream, FakeDsm::Impl& impl, Listener listener,
                                     std::uint64_t connection_id, std::string peer) {
    // Lives outside the loop because a read may take in the start of the next request; a buffer
    // made anew each time would lose those bytes.
    boost::beast::flat_buffer buffer;
    for (;;) {
        // A Beast parser handles a single message, so each turn needs a fresh one.
        http::request_parser<http::string_body> parser;
        // Raises Beast's much smaller default for requests so that uploads fit. A body above 64
        // MiB ends the connection.
        parser.body_limit(64 * 1024 * 1024);
        // The head is read on its own so that a client waiting for leave to send its body can be
        // answered before the body is read.
        auto [head_error, head] =
            co_await http::async_read_header(stream, buffer, parser, tuple_awaitable);
        if (is_malformed_request(head_error)) {
            co_await asio::async_write(stream, asio::buffer(bad_request), tuple_awaitable);
            co_return;
        }
        if (head_error)
            co_return;
        if (wants_continue(parser.get())) {
            static constexpr std::string_view proceed = "HTTP/1.1 100 Continue\r\n\r\n";
            co_await asio::async_write(stream, asio::buffer(proceed), tuple_awaitable);
        }
        // Goes on with the same parser and buffer, so only the rest of the message is read.
        auto [error, n] = co_await http::async_read(stream, buffer, parser, tuple_awaitable);
        if (error)
            co_return;
        const auto& message = parser.get();
        // The decision is made before any delay, so whatever decide records about the request is
        // in place while the client still waits.
        auto decision = impl.decide(to_incoming(message, connection_id, listener, peer));
        std::optional<Fault> fault = decision.fault;
        if (fault && fault->delay.count() > 0) {
            asio::steady_timer timer(stream.get_executor(), fault->delay);
            co_await timer.async_wait(tuple_awaitable);
        }
        // From here on no fault and a fault that merely answers take the same path. The actions
        // that need no reply come first, and each of them ends the connection.
        auto action = fault ? fault->action : FaultAction::answer;
        if (action == FaultAction::stall) {
            co_await wait_for_hang_up(stream);
            co_return;
        }
        if (action == FaultAction::close_at_once)
            co_return;
        if (action == FaultAction::huge_body) {
            co_await send_huge_body(stream, measure(*fault, default_huge_body));
            co_return;
        }
        if (action == FaultAction::endless_chunked) {
            co_await send_endless_chunks(stream);
            co_return;
        }
        HttpReply reply = fault ? replace_body(*fault, std::move(decision.reply), message.target())
                                : std::move(decision.reply);
        // A body replaced or damaged by a fault is not a file any more, so ranges are honoured for
        // plain answers only.
        if (reply.byte_ranges && action == FaultAction::answer)
            reply = ranged(std::move(reply), message);
        auto answer = to_message(reply, message.version(), message.keep_alive());
        // send_generated writes its own head and ignores `answer`, whose Content-Length comes from
        // the in-memory body and not from generated_size.
        if (reply.generated_size && action == FaultAction::answer) {
            if (!co_await send_generated(stream, impl, reply, message))
                co_return;
            continue;
        }
        // This and the next two actions put their own bytes on the wire and then hang up, whatever
        // the client asked about keeping the connection.
        if (action == FaultAction::close_mid_body) {
            co_await send_half(stream, answer);
            co_return;
        }
        if (action == FaultAction::long_header) {
            co_await send_with_long_header(stream, answer, measure(*fault, default_header_length));
            co_return;
        }
        if (action == FaultAction::trickle) {
            co_await send_trickle(stream, answer, fault->interval);
            co_return;
        }
        auto [write_error, written] = co_await http::async_write(stream, answer, tuple_awaitable);
        // keep_alive was copied from the request, so the client's wish decides whether the loop
        // reads on.
        if (write_error || !answer.keep_alive())
            co_return;
    }
}

std::string peer_of(const tcp::socket& socket) {
    // If the client has already gone, the address is empty and the connection is still served in
    // the usual way.
    boost::system::error_code error;
    auto endpoint = socket.remote_endpoint(error);
    return error ? std::string() : endpoint.address().to_string();
}

asio::awaitable<void> serve_http(tcp::socket socket, FakeDsm::Impl& impl) {
    auto peer = peer_of(socket);
    // An exception from handling a request ends this connection alone; the socket is closed after
    // the catch in either case.
    try {
        co_await serve_requests(socket, impl, Listener::http, impl.next_connection_id(), peer);
    } catch (const std::exception&) {
    }
    close(socket);
}

asio::awaitable<void> serve_https(tcp::socket socket, FakeDsm::Impl& impl) {
    // Has to be read before the next line moves the socket into the TLS stream.
    auto peer = peer_of(socket);
    Tls stream(std::move(socket), *impl.ssl_context);
    try {
        auto [error] =
            co_await stream.async_handshake(asio::ssl::stream_base::server, tuple_awaitable);
        // A failed handshake skips the requests and uses up no connection id.
        if (!error)
            co_await serve_requests(stream, impl, Listener::https, impl.next_connection_id(), peer);
    } catch (const std::exception&) {
    }
    close(stream.next_layer());
}

// Bytes that are no HTTP and no TLS, as a wrong service on the port would send.
asio::awaitable<void> serve_no_http(tcp::socket socket, FakeDsm::Impl&) {
    // An array and its sizeof are used because the bytes contain a zero, at which a C string would
    // end. The - 1 leaves out the terminator. They are sent without waiting for the client to
    // speak.
    static constexpr char garbage[] = "SSH-2.0-OpenSSH_9.2\r\n\x00\x15\xff\xfe garbage";
    co_await asio::async_write(socket, asio::buffer(garbage, sizeof garbage - 1), tuple_awaitable);
    close(socket);
}

using Server = asio::awaitable<void> (*)(tcp::socket, FakeDsm::Impl&);

asio::awaitable<void> accept_loop(tcp::acceptor& acceptor, FakeDsm::Impl& impl, Server serve) {
    for (;;) {
        auto [error, socket] = co_await acceptor.async_accept(tuple_awaitable);
        // A cancelled or closed acceptor ends the loop. Other errors concern a single connection
        // attempt and are passed over, so accepting goes on.
        if (error == asio::error::operation_aborted || !acceptor.is_open())
            co_return;
        // Each connection runs in its own coroutine, so one that stalls or trickles does not hold
        // up the others. The socket moves into it, while `impl` is a reference and must outlive
        // it.
        if (!error)
            asio::co_spawn(acceptor.get_executor(), serve(std::move(socket), impl), asio::detached);
    }
}

} // namespace

// Starts one accept loop per open acceptor and returns at once; the accepting itself happens as
// impl.io is run. The loops keep references to the acceptors and to `impl`.
void start_serving(FakeDsm::Impl& impl) {
    auto spawn = [&](tcp::acceptor& acceptor, Server serve) {
        // A listener that was not opened is skipped, so a scenario can do without some of the
        // three ports.
        if (acceptor.is_open())
            asio::co_spawn(impl.io, accept_loop(acceptor, impl, serve), asio::detached);
    };
    spawn(impl.http_acceptor, serve_http);
    spawn(impl.https_acceptor, serve_https);
    spawn(impl.no_http_acceptor, serve_no_http);
}

} // namespace orvane::fake_dsm
