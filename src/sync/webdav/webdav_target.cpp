#include "sync/webdav/webdav_target.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "sync/webdav/collection_address.h"
#include "sync/webdav/multistatus.h"
#include "sync/webdav/remote_path.h"
#include "sync/webdav/webdav_errors.h"
#include "sync/webdav/webdav_session.h"

namespace lumaquill::sync::webdav {
namespace {

constexpr std::string_view propfind_body =
    R"(<?xml version="1.0" encoding="utf-8"?>)"
    R"(<propfind xmlns="DAV:"><prop><resourcetype/><getcontentlength/></prop></propfind>)";

// Bounds on what a listing may make LumaQuill read: one answer's size, how deep folders go and
// how many there are. The sync folder's own layout is three levels deep.
constexpr std::uint64_t max_listing_bytes = 16 << 20;
constexpr std::size_t max_folder_depth = 16;
constexpr std::size_t max_folders = 10'000;

using Parts = std::vector<std::string>;

bool is_success(long status) { return status >= 200 && status < 300; }

// A name beside the file that no other writer picks, marked as temporary.
std::string temporary_name(const std::string& name) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  char suffix[17];
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
  return "." + name + "." + suffix + ".part";
}

class WebdavTarget final : public Target {
 public:
  WebdavTarget(CollectionAddress address, std::unique_ptr<Session> session)
      : address_(std::move(address)), session_(std::move(session)) {}

  Result<std::vector<RemoteFile>> list(std::string_view dir) override {
    auto parts = split_remote_path(dir, true);
    if (!parts) return parts.error();
    std::vector<RemoteFile> files;
    std::size_t folders = 0;
    if (auto listed = walk(*parts, 0, folders, files); !listed) return listed.error();
    return files;
  }

  Result<std::string> read(std::string_view path, std::uint64_t max_bytes) override {
    auto parts = split_remote_path(path, false);
    if (!parts) return parts.error();
    auto answer = session_->send({"GET", address_.url_of(*parts, false), {}, {}, max_bytes});
    if (!answer) {
      if (answer.error().kind == TransferFailure::Kind::too_large) {
        return Error{std::string(path) + " on the WebDAV server is larger than " +
                     std::to_string(max_bytes) + " bytes"};
      }
      return transfer_error(answer.error());
    }
    if (answer->status == 404) return Error{std::string(path) + " is not on the WebDAV server"};
    if (answer->status != 200) return status_error(answer->status);
    return std::move(answer->body);
  }

  Result<void> write_atomically(std::string_view path, std::string_view bytes) override {
    auto parts = split_remote_path(path, false);
    if (!parts) return parts.error();
    Parts temporary = *parts;
    temporary.back() = temporary_name(parts->back());

    auto stored = put(temporary, bytes);
    if (stored && (*stored == 404 || *stored == 409)) {
      // The folder is missing: made once, then the file goes in.
      const Parts folder(parts->begin(), parts->end() - 1);
      if (auto made = make_folders(folder); !made) return made.error();
      stored = put(temporary, bytes);
    }
    if (!stored) return stored.error();
    if (!is_success(*stored)) return status_error(*stored);

    auto moved = send({"MOVE",
                       address_.url_of(temporary, false),
                       {"Destination: " + address_.url_of(*parts, false), "Overwrite: T"},
                       {}});
    if (moved && is_success(*moved)) return {};
    // Nothing half-done stays behind under the temporary name, if the server still listens.
    [[maybe_unused]] auto removed = send({"DELETE", address_.url_of(temporary, false), {}, {}});
    return moved ? status_error(*moved) : moved.error();
  }

 private:
  // The status of one request with no body worth keeping, or why it got none.
  Result<long> send(Request request) {
    auto answer = session_->send(request);
    if (!answer) return transfer_error(answer.error());
    return answer->status;
  }

  Result<long> put(const Parts& parts, std::string_view bytes) {
    return send({"PUT",
                 address_.url_of(parts, false),
                 {"Content-Type: application/octet-stream"},
                 std::string(bytes)});
  }

  // Each missing folder from the collection down; one that exists already answers 405.
  Result<void> make_folders(const Parts& folder) {
    for (std::size_t depth = 1; depth <= folder.size(); ++depth) {
      const Parts prefix(folder.begin(), folder.begin() + static_cast<std::ptrdiff_t>(depth));
      auto made = send({"MKCOL", address_.url_of(prefix, true), {}, {}});
      if (!made) return made.error();
      if (!is_success(*made) && *made != 405) return status_error(*made);
    }
    return {};
  }

  // Adds the files in `folder` and, one level at a time, in its folders (PROPFIND with Depth 1,
  // which every server allows, where "infinity" is often refused).
  Result<void> walk(const Parts& folder, std::size_t depth, std::size_t& folders,
                    std::vector<RemoteFile>& files) {
    if (depth > max_folder_depth || ++folders > max_folders) {
      return Error{"the sync folder on the WebDAV server holds too many folders"};
    }
    auto answer = session_->send({"PROPFIND",
                                  address_.url_of(folder, true),
                                  {"Depth: 1", "Content-Type: application/xml; charset=utf-8"},
                                  std::string(propfind_body),
                                  max_listing_bytes});
    if (!answer) {
      if (answer.error().kind == TransferFailure::Kind::too_large) {
        return Error{"the WebDAV server's listing of the sync folder is too large"};
      }
      return transfer_error(answer.error());
    }
    if (answer->status == 404) return {};  // a missing folder holds no files
    if (answer->status != 207) return status_error(answer->status);
    auto resources = parse_multistatus(answer->body);
    if (!resources) return resources.error();

    for (const ListedResource& resource : *resources) {
      auto parts = address_.parts_of(resource.href);
      if (!parts) return parts.error();
      // Only the folder's own children: anything else the server mentions is not looked at.
      if (!*parts || (*parts)->size() != folder.size() + 1 ||
          !std::equal(folder.begin(), folder.end(), (*parts)->begin())) {
        continue;
      }
      if (resource.is_collection) {
        if (auto listed = walk(**parts, depth + 1, folders, files); !listed) return listed;
      } else {
        files.push_back({join_remote_path(**parts), resource.size});
      }
    }
    return {};
  }

  CollectionAddress address_;
  std::unique_ptr<Session> session_;
};

}  // namespace

Result<void> check_url(const std::string& url) {
  auto address = CollectionAddress::parse(url);
  if (!address) return address.error();
  return {};
}

Result<std::unique_ptr<Target>> open_target(const Account& account, const Timeouts& timeouts) {
  auto address = CollectionAddress::parse(account.url);
  if (!address) return address.error();
  auto session = Session::create(account.user, account.password, timeouts);
  if (!session) return session.error();
  return std::unique_ptr<Target>(
      std::make_unique<WebdavTarget>(std::move(*address), std::move(*session)));
}

}  // namespace lumaquill::sync::webdav
