#include "sync/folder_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

namespace lumaquill::sync {
namespace {

namespace fs = std::filesystem;

Error failed(const std::string& what, const std::error_code& error) {
  return Error{what + ": " + error.message()};
}

// A name no sync engine treats as a finished file, unique per write.
std::string temporary_name(const fs::path& final_path) {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  return "." + final_path.filename().string() + "." + std::to_string(random()) + "." +
         std::to_string(counter++) + ".tmp";
}

// Writes `bytes` to a new file and waits until they are on the disk. Once a change file is in
// place its changes are forgotten here, so a crash must not leave it empty or cut short; its data
// also goes out now, on its own, instead of with the next commit of the database, which would
// hold the lock while it waits.
bool write_to_disk(const fs::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool written = true;
  for (std::size_t done = 0; written && done < bytes.size();) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    written = wrote > 0;
    if (written) done += static_cast<std::size_t>(wrote);
  }
  written = written && ::fsync(fd) == 0;
  return ::close(fd) == 0 && written;
}

// Makes a rename in `folder` last through a crash. A folder that cannot be opened for that (some
// network file systems) keeps the rename as the file system keeps it.
void sync_folder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

class FolderTarget final : public Target {
 public:
  explicit FolderTarget(fs::path root) : root_(std::move(root)) {}

  Result<std::vector<RemoteFile>> list(std::string_view dir) override {
    if (!is_safe_relative_path(dir)) return Error{"refused path " + std::string(dir)};
    std::vector<RemoteFile> files;
    const fs::path start = root_ / fs::path(dir);
    std::error_code error;
    if (!fs::exists(fs::symlink_status(start, error))) return files;
    if (auto checked = inside_without_links(dir); !checked) return checked.error();
    fs::recursive_directory_iterator entries(start, error);
    if (error) return failed("could not read " + start.string(), error);
    for (auto it = fs::begin(entries); it != fs::end(entries); it.increment(error)) {
      if (error) return failed("could not read " + start.string(), error);
      const auto status = it->symlink_status(error);
      if (error || !fs::is_regular_file(status)) continue;
      const auto size = it->file_size(error);
      if (error) continue;
      files.push_back({fs::relative(it->path(), root_).generic_string(), size});
    }
    return files;
  }

  Result<std::string> read(std::string_view path, std::uint64_t max_bytes) override {
    if (!is_safe_relative_path(path)) return Error{"refused path " + std::string(path)};
    if (auto checked = inside_without_links(path); !checked) return checked.error();
    const fs::path file = root_ / fs::path(path);
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return Error{"could not read " + file.string() + ": " + std::strerror(errno)};
    struct stat info {};
    std::string bytes;
    Result<std::string> answer = Error{"could not read " + file.string()};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
      if (std::uint64_t(info.st_size) > max_bytes) {
        answer = Error{"larger than " + std::to_string(max_bytes >> 20) + " MiB"};
      } else {
        bytes.resize(std::size_t(info.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
          const auto got = ::read(fd, bytes.data() + done, bytes.size() - done);
          if (got <= 0) break;
          done += std::size_t(got);
        }
        bytes.resize(done);
        answer = std::move(bytes);
      }
    }
    ::close(fd);
    return answer;
  }

  Result<void> write_atomically(std::string_view path, std::string_view bytes) override {
    if (!is_safe_relative_path(path)) return Error{"refused path " + std::string(path)};
    const fs::path file = root_ / fs::path(path);
    // Checked before the folders are made: making them would follow a link out of the target.
    if (auto checked = inside_without_links(path); !checked) return checked.error();
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (error) return failed("could not write in " + file.parent_path().string(), error);
    const fs::path temporary = file.parent_path() / temporary_name(file);
    if (!write_to_disk(temporary, bytes)) {
      fs::remove(temporary, error);
      return Error{"could not write " + file.string() + " (is the folder writable?)"};
    }
    fs::rename(temporary, file, error);
    if (error) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return failed("could not write " + file.string(), error);
    }
    sync_folder(file.parent_path());
    return {};
  }

 private:
  // Refuses a path whose folders (below the root) include a symbolic link: the target's content
  // is untrusted and a link could lead anywhere.
  Result<void> inside_without_links(std::string_view path) const {
    fs::path walked = root_;
    std::error_code error;
    for (const auto& part : fs::path(path)) {
      walked /= part;
      if (fs::is_symlink(fs::symlink_status(walked, error))) {
        return Error{"refused path " + std::string(path) + " (a symbolic link)"};
      }
    }
    return {};
  }

  fs::path root_;
};

}  // namespace

bool is_safe_relative_path(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos) {
    return false;
  }
  while (!path.empty()) {
    const auto end = path.find('/');
    const auto part = path.substr(0, end);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) break;
    path.remove_prefix(end + 1);
  }
  return true;
}

Result<std::unique_ptr<Target>> open_folder_target(const std::filesystem::path& folder) {
  std::error_code error;
  if (!folder.is_absolute()) return Error{"the sync folder must be an absolute path"};
  if (!fs::is_directory(folder, error)) {
    return Error{"the sync folder " + folder.string() + " does not exist"};
  }
  return std::unique_ptr<Target>(std::make_unique<FolderTarget>(folder));
}

}  // namespace lumaquill::sync
