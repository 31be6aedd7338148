#pragma once
// One configuration record shared by every reader in the process: loaded from its file once, on
// first use, guarded by a readers-writer lock, saved on every change. Errors are not returned to
// callers; they go to one error handler.

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/once.h"
#include "sdk/configuration/cf_config_data.h"
#include "sdk/configuration/nb_config_data.h"
#include "sdk/configuration/persistor.h"
#include "sdk/configuration/raw_data.h"

namespace sdk::configuration {

/// Receives every load and save error of the host configuration.
using ErrorHandler = std::function<void(const base::Error&)>;

/// A record of type Data (NBConfigData or CFConfigData) kept in a file.
///
/// Every save reads the file again right before writing it, under the lock beside the file,
/// and applies to what it finds only the changes this process made (DiskPersistor::Update):
/// what other processes wrote meanwhile to other members stays, and of two saves of one member
/// the later wins. A change whose save failed goes along with the next save.
///
/// A record whose file could not be loaded is never saved: every later change stays in memory
/// and reports the load error again, so that an unreadable file is left exactly as it was.
template <class Data>
class StoredRecord {
 public:
  /// A change to the record, kept until a save has carried it to the file; it must therefore
  /// own what it captures.
  using Change = std::function<void(Data&)>;

  /// Wraps `data` (not yet loaded) kept by `persistor`; errors go to `on_error`.
  StoredRecord(Data data, std::unique_ptr<Persistor> persistor, ErrorHandler on_error)
      : initial_(data),
        data_(std::move(data)),
        persistor_(std::move(persistor)),
        on_error_(std::move(on_error)) {}

  /// Returns `read(record)`, run under the shared lock after the first load.
  template <class F>
  auto Read(F&& read) const {
    using R = std::invoke_result_t<F, const Data&>;
    std::optional<R> result;
    base::Error err;
    {
      std::shared_lock lock(mu_);
      err = LoadOnce();
      result.emplace(read(std::as_const(data_)));
    }
    Report(err);
    return std::move(*result);
  }

  /// Applies `change` under the exclusive lock and saves in this kit's shape: the file's record
  /// as it is now with the change applied, every member in declared order (keys the file held
  /// and the record does not know are dropped).
  void Write(Change change) { Save(std::move(change), std::nullopt); }

  /// Sets the text member `field` and the key `key` of the record's raw map to `value`, then
  /// saves every key the file holds now, `key` set to `value`, the others as they are.
  void WriteRaw(std::string Data::*field, const std::string& key, const std::string& value) {
    Save([field, value](Data& d) { d.*field = value; }, RawChange{key, value});
  }

 private:
  // A raw save's change: a key of the file and its new text value.
  struct RawChange {
    std::string key;
    std::string value;
  };
  struct Unsaved {
    Change change;
    std::optional<RawChange> raw;  // empty for an ordinary save's change
  };

  // The file's record as it is right before a raw save, for its members: decoded as a load
  // decodes it (a file the record cannot read is refused the same way), then kept as written.
  class RawReread : public DataInterface {
   public:
    explicit RawReread(const Data& initial) : record_(initial) {}
    base::Result<std::string> Marshal() const override { return members_.Marshal(); }
    base::Error Unmarshal(std::string_view bytes) override {
      if (auto err = record_.Unmarshal(bytes); !err.ok()) return err;
      // A record that keeps nothing of its file (a Cloud Foundry file of another format
      // version) contributes nothing to the save either.
      if (record_.raw.empty()) return {};
      return members_.Unmarshal(bytes);
    }
    RawMembers& members() { return members_; }

   private:
    Data record_;
    RawMembers members_;
  };

  void Save(Change change, std::optional<RawChange> raw) {
    base::Error err;
    {
      std::unique_lock lock(mu_);
      err = LoadOnce();
      change(data_);
      if (raw) data_.raw[raw->key] = raw->value;
      if (err.ok()) err = load_error_;
      if (err.ok()) {
        unsaved_.push_back({std::move(change), std::move(raw)});
        err = SaveUnsaved();
      }
    }
    Report(err);
  }

  // Carries every unsaved change to the file. An ordinary change among them makes it an
  // ordinary save, which writes the record whole; otherwise the raw keys alone change.
  base::Error SaveUnsaved() {
    const bool ordinary =
        std::any_of(unsaved_.begin(), unsaved_.end(), [](const Unsaved& u) { return !u.raw; });
    base::Error err;
    if (ordinary) {
      data_.PrepareSave();
      Data current = initial_;
      err = persistor_->Update(data_, current, [&] {
        for (const auto& u : unsaved_) u.change(current);
        current.PrepareSave();
      });
    } else {
      RawReread current(initial_);
      err = persistor_->Update(RawData(data_.raw), current, [&] {
        for (const auto& u : unsaved_) current.members().Set(u.raw->key, u.raw->value);
      });
    }
    if (err.ok()) unsaved_.clear();
    return err;
  }

  // Runs the load the first time only; returns its error to the caller that ran it.
  base::Error LoadOnce() const {
    base::Error err;
    once_.Run([&] {
      err = persistor_->Load(data_);
      load_error_ = err;
    });
    return err;
  }

  void Report(const base::Error& err) const {
    if (!err.ok() && on_error_) on_error_(err);
  }

  mutable base::Once once_;
  mutable std::shared_mutex mu_;
  const Data initial_;
  mutable Data data_;
  mutable base::Error load_error_;
  std::vector<Unsaved> unsaved_;
  std::unique_ptr<Persistor> persistor_;
  ErrorHandler on_error_;
};

/// The host file's record.
using nbConfig = StoredRecord<NBConfigData>;
/// The Cloud Foundry file's record.
using cfConfig = StoredRecord<CFConfigData>;

}  // namespace sdk::configuration
