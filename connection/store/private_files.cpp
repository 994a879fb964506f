#include "connection/store/private_files.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {
namespace {

constexpr mode_t folder_mode = 0700;
constexpr mode_t file_mode = 0600;
constexpr int max_aside_attempts = 1000;

std::string os_fault(std::string_view action, std::string_view name, int error) {
    return std::string(action) + " " + std::string(name) + ": " + std::strerror(error);
}

// Closes a descriptor on every path out of a function.
class Descriptor {
  public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // close(2) can report a failed delayed write, so callers that wrote must look at it.
    int close_checked() {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

  private:
    int m_fd;
};

Status make_folder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), folder_mode) == 0) {
        // mkdir's mode is narrowed by the umask; set it exactly so the folder is usable.
        if (::chmod(folder.c_str(), folder_mode) != 0)
            return fail(os_fault("cannot set the rights of", folder.filename().string(), errno));
        return done();
    }
    const int error = errno;
    struct stat info {};
    if (error == EEXIST && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return done();
    if (error == EEXIST)
        return fail(folder.filename().string() + " exists and is not a folder");
    return fail(os_fault("cannot create", folder.filename().string(), error));
}

Status write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return fail(std::strerror(errno));
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return done();
}

Status sync_folder(const std::filesystem::path& folder) {
    Descriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!descriptor.valid() || ::fsync(descriptor.fd()) != 0)
        return fail(os_fault("cannot flush the folder", folder.filename().string(), errno));
    return done();
}

// Moves `from` to `to` unless `to` exists. Not every file system knows RENAME_NOREPLACE; a
// hard link gives the same guarantee on those.
int rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    if (::link(from.c_str(), to.c_str()) != 0)
        return -1;
    ::unlink(from.c_str());
    return 0;
}

int move_into_place(const std::filesystem::path& from, const std::filesystem::path& to,
                    ExistingFile existing) {
    if (existing == ExistingFile::replace)
        return ::rename(from.c_str(), to.c_str());
    return rename_without_replacing(from, to);
}

// Creates the temporary file, fills it and flushes it to disk.
Status write_temporary(int fd, std::string_view bytes, const std::string& name) {
    if (::fchmod(fd, file_mode) != 0)
        return fail(os_fault("cannot set the rights of a temporary file for", name, errno));
    if (auto written = write_all(fd, bytes); !written)
        return fail("cannot write " + name + ": " + written.error());
    if (::fsync(fd) != 0)
        return fail(os_fault("cannot flush", name, errno));
    return done();
}

// The folder the files live in may have been made by someone else first (the web view keeps
// its data beside ours, with its own rights). It is used only when it is a real folder of this
// user, and then narrowed to 0700. The checks run on an open descriptor, so the folder cannot be
// swapped for a link between the check and the change.
Status take_private_folder(const std::filesystem::path& folder) {
    const std::string name = folder.filename().string();
    struct stat link_info {};
    if (::lstat(folder.c_str(), &link_info) != 0)
        return fail(os_fault("cannot examine", name, errno));
    if (S_ISLNK(link_info.st_mode))
        return fail(name + " is a symbolic link, not a folder");
    Descriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!descriptor.valid() && (errno == ELOOP || errno == ENOTDIR))
        return fail(name + " is not a folder");
    if (!descriptor.valid())
        return fail(os_fault("cannot open", name, errno));
    struct stat info {};
    if (::fstat(descriptor.fd(), &info) != 0)
        return fail(os_fault("cannot examine", name, errno));
    if (!S_ISDIR(info.st_mode))
        return fail(name + " is not a folder");
    if (info.st_uid != ::geteuid())
        return fail(name + " belongs to another user (uid " + std::to_string(info.st_uid) + ")");
    if ((info.st_mode & 07777) != folder_mode && ::fchmod(descriptor.fd(), folder_mode) != 0)
        return fail(os_fault("cannot set the rights of", name, errno));
    return done();
}

} // namespace

Status create_private_folder(const std::filesystem::path& folder) {
    std::filesystem::path partial;
    for (const auto& component : folder) {
        partial /= component;
        if (partial == partial.root_path())
            continue;
        if (auto made = make_folder(partial); !made)
            return made;
    }
    // A trailing separator leaves an empty last component; the folder is the path without it.
    std::filesystem::path own = folder;
    if (!own.has_filename())
        own = own.parent_path();
    return take_private_folder(own);
}

Result<std::optional<std::string>> read_private_file(const std::filesystem::path& folder,
                                                     const std::string& name) {
    const auto path = folder / name;
    Descriptor descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!descriptor.valid() && errno == ENOENT)
        return std::optional<std::string>();
    if (!descriptor.valid())
        return fail(os_fault("cannot open", name, errno));
    struct stat info {};
    if (::fstat(descriptor.fd(), &info) != 0)
        return fail(os_fault("cannot examine", name, errno));
    if (!S_ISREG(info.st_mode))
        return fail(name + " is not a regular file");

    std::string content;
    char buffer[8192];
    for (;;) {
        const ssize_t count = ::read(descriptor.fd(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return fail(os_fault("cannot read", name, errno));
        if (count == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(count));
    }
    return std::optional<std::string>(std::move(content));
}

Status write_private_file(const std::filesystem::path& folder, const std::string& name,
                          std::string_view bytes, ExistingFile existing) {
    std::string temporary = (folder / ("." + name + ".tmp-XXXXXX")).string();
    Descriptor descriptor(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!descriptor.valid())
        return fail(os_fault("cannot create a temporary file for", name, errno));

    Status written = write_temporary(descriptor.fd(), bytes, name);
    if (written && descriptor.close_checked() != 0)
        written = fail(os_fault("cannot write", name, errno));
    if (written && move_into_place(temporary, folder / name, existing) != 0)
        written = fail(os_fault("cannot replace", name, errno));
    if (!written) {
        ::unlink(temporary.c_str());
        return written;
    }
    return sync_folder(folder);
}

Result<std::string> move_file_aside(const std::filesystem::path& folder, const std::string& name,
                                    std::string_view suffix) {
    const std::string base = name + std::string(suffix);
    for (int attempt = 1; attempt <= max_aside_attempts; ++attempt) {
        const std::string aside = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        if (rename_without_replacing(folder / name, folder / aside) == 0)
            return aside;
        if (errno != EEXIST)
            return fail(os_fault("cannot move aside", name, errno));
    }
    return fail("cannot move aside " + name + ": no free name");
}

} // namespace orvane
