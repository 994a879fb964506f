// The registry of the downloads this program saves itself: the save dialog awaited where the
// command runs, the download in the background, and its status and cancel by id.

#include "connection/dsm/saved_downloads.hpp"

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/execution/outstanding_work.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <filesystem>
#include <iostream>
#include <optional>
#include <utility>

namespace orvane {

namespace asio = boost::asio;

namespace {

const char* state_name(FileDownloadState state) {
    switch (state) {
    case FileDownloadState::running:
        return "running";
    case FileDownloadState::done:
        return "done";
    case FileDownloadState::failed:
        return "failed";
    case FileDownloadState::cancelled:
        // Leaves the switch for the return below, so that the function has a value on every path.
        break;
    }
    return "cancelled";
}

// The dialog's answer, awaited where the command runs.
asio::awaitable<std::optional<std::string>> ask_where(SaveDialogSlot dialog, std::string name) {
    // The dialog is copied out under its lock and asked after the lock is released, since the user
    // may take minutes to answer.
    platform::SaveDialog asker;
    {
        auto held = co_await dialog->lock();
        asker = *held;
    }
    // Without a dialog function the result is the same as when the user cancels.
    if (!asker.ask)
        co_return std::nullopt;
    asio::any_io_executor caller = co_await asio::this_coro::executor;
    // Tracked work keeps the executor's context running while the dialog is open, when nothing
    // else may be queued on it.
    auto executor = asio::prefer(caller, asio::execution::outstanding_work.tracked);
    auto initiation = [asker, executor, name = std::move(name)](auto handler) {
        using Handler = asio::any_completion_handler<void(std::optional<std::string>)>;
        // The completion handler can only be moved, while a callback kept in a std::function must
        // be copyable; the shared pointer makes it so.
        auto done = std::make_shared<Handler>(std::move(handler));
        asker.ask(name, [done, executor](std::optional<std::string> file) {
            // The dialog may answer on another thread. Posting resumes the coroutine on its own
            // executor instead of inside the dialog's callback.
            asio::post(executor, [done, file = std::move(file)]() mutable {
                // The call uses the handler up, so the dialog must give its answer only once.
                std::move (*done)(std::move(file));
            });
        });
    };
    std::optional<std::string> file =
        co_await asio::async_initiate<const asio::use_awaitable_t<>,
                                      void(std::optional<std::string>)>(std::move(initiation),
                                                                        asio::use_awaitable);
    co_return file;
}

// Runs the transfer without the registry lock, so status and cancel are answered meanwhile, and
// takes the lock only to record the end. Progress and the cancel flag travel through `control`,
// which the registry entry shares.
asio::awaitable<void> run_download(FileDownloadsSlot downloads, std::uint32_t id, NasFetch fetch,
                                   std::string file, std::shared_ptr<TransferControl> control) {
    std::filesystem::path target = file;
    auto outcome = co_await download_nas_file(std::move(fetch), std::move(target), control);
    auto held = co_await downloads->lock();
    auto found = held->downloads.find(id);
    if (found == held->downloads.end())
        co_return;
    switch (outcome.end) {
    case DownloadEnd::done:
        found->second.state = FileDownloadState::done;
        break;
    case DownloadEnd::cancelled:
        found->second.state = FileDownloadState::cancelled;
        break;
    case DownloadEnd::failed:
        found->second.state = FileDownloadState::failed;
        found->second.error = outcome.error;
        break;
    }
}

Error no_download(std::uint32_t id) {
    return Error{"No download " + std::to_string(id)};
}

// The caller holds the registry lock, which guards the state and error; the two counters are read
// from the shared control. A negative declared length means the size is unknown and gives null,
// while a declared 0 stays 0.
nlohmann::json status_of(const FileDownload& download) {
    auto total = download.control->declared_length.load();
    return {{"state", state_name(download.state)},
            {"received", download.control->received.load()},
            {"total", total >= 0 ? nlohmann::json(total) : nlohmann::json(nullptr)},
            {"error", download.state == FileDownloadState::failed ? nlohmann::json(download.error)
                                                                  : nlohmann::json(nullptr)},
            {"file", download.file}};
}

} // namespace

// Goes through the session twice, with the dialog in between and no lock held while it is open.
// The transfer is then entered in the registry, started in the background and answered with its
// id.
boost::asio::awaitable<CommandResult> save_nas_download(SessionSlot session, SaveDialogSlot dialog,
                                                        FileDownloadsSlot downloads,
                                                        std::string suggested_name,
                                                        DownloadAddress address) {
    // A request that cannot be downloaded is refused before the user is asked anything.
    {
        auto slot = co_await session->lock();
        if (!slot->has_value())
            co_return not_connected();
        // This address serves only as a check and is dropped; the one used is built again after
        // the dialog.
        if (auto url = address(**slot); !url)
            co_return std::move(url).take_error();
    }
    auto file = co_await ask_where(std::move(dialog), std::move(suggested_name));
    // Cancelling is a normal answer, not an error.
    if (!file)
        co_return answer(nullptr);
    // A relative name would be saved under whatever folder the process happens to run in.
    if (!std::filesystem::path(*file).is_absolute())
        co_return Error{"Not an absolute file: " + *file};
    // The session may have changed while the dialog was open: the download is made with the
    // one there now.
    NasFetch fetch;
    {
        auto slot = co_await session->lock();
        if (!slot->has_value())
            co_return not_connected();
        auto url = address(**slot);
        if (!url)
            co_return std::move(url).take_error();
        // Everything the transfer needs is copied here, so the session lock is free again before
        // the download starts.
        fetch = prepare_nas_fetch(**slot, std::move(url).value());
    }
    FileDownload download;
    {
        auto held = co_await downloads->lock();
        // Raised before use, so the first id is 1 and an earlier id is not given out again.
        download.id = ++held->last_id;
        download.file = *file;
        // The entry is a copy, but its control pointer is the same one passed to run_download, so
        // cancelling through the entry reaches the transfer. It must be in the registry before the
        // start, or run_download could finish and find no entry to update.
        held->downloads.emplace(download.id, download);
    }
    // Detached from this command: the answer below does not wait for the transfer. The completion
    // function receives an exception that escaped it and prints a line without the address or
    // file.
    asio::co_spawn(co_await asio::this_coro::executor,
                   run_download(downloads, download.id, std::move(fetch), *file, download.control),
                   [](std::exception_ptr failure) {
                       if (failure)
                           std::cerr << "[Orvane] A download ended unexpectedly\n";
                   });
    co_return answer({{"id", download.id}, {"file", *file}});
}

boost::asio::awaitable<CommandResult> saved_download_status(FileDownloadsSlot downloads,
                                                            std::uint32_t id) {
    auto held = co_await downloads->lock();
    auto found = held->downloads.find(id);
    if (found == held->downloads.end())
        co_return no_download(id);
    co_return answer(status_of(found->second));
}

boost::asio::awaitable<CommandResult> cancel_saved_download(FileDownloadsSlot downloads,
                                                            std::uint32_t id) {
    auto held = co_await downloads->lock();
    auto found = held->downloads.find(id);
    if (found == held->downloads.end())
        co_return no_download(id);
    // Only raises the flag. The state stays "running" until run_download records the end, and a
    // download that has already ended keeps its state.
    found->second.control->cancelled = true;
    co_return answer(nullptr);
}

} // namespace orvane
