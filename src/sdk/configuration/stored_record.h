#pragma once
// One configuration record shared by every reader in the process: loaded from its file once, on
// first use, guarded by a readers-writer lock, saved on every change. Errors are not returned to
// callers; they go to one error handler.

#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <type_traits>
#include <utility>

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
/// A record whose file could not be loaded is never saved: every later change stays in memory
/// and reports the load error again, so that an unreadable file is left exactly as it was.
template <class Data>
class StoredRecord {
 public:
  /// Wraps `data` (not yet loaded) kept by `persistor`; errors go to `on_error`.
  StoredRecord(Data data, std::unique_ptr<Persistor> persistor, ErrorHandler on_error)
      : data_(std::move(data)), persistor_(std::move(persistor)), on_error_(std::move(on_error)) {}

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

  /// Applies `change` under the exclusive lock and saves the whole record in this kit's shape
  /// (keys the file held and the record does not know are dropped).
  template <class F>
  void Write(F&& change) {
    base::Error err;
    {
      std::unique_lock lock(mu_);
      err = LoadOnce();
      change(data_);
      if (err.ok()) err = load_error_;
      if (err.ok()) {
        data_.PrepareSave();
        err = persistor_->Save(data_);
      }
    }
    Report(err);
  }

  /// Sets the text member `field` and the key `key` of the record's raw map to `value`, then
  /// saves the raw map, so every key the file held survives.
  void WriteRaw(std::string Data::*field, const std::string& key, const std::string& value) {
    base::Error err;
    {
      std::unique_lock lock(mu_);
      err = LoadOnce();
      data_.*field = value;
      data_.raw[key] = value;
      if (err.ok()) err = load_error_;
      if (err.ok()) err = persistor_->Save(RawData(data_.raw));
    }
    Report(err);
  }

 private:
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
  mutable Data data_;
  mutable base::Error load_error_;
  std::unique_ptr<Persistor> persistor_;
  ErrorHandler on_error_;
};

/// The host file's record.
using nbConfig = StoredRecord<NBConfigData>;
/// The Cloud Foundry file's record.
using cfConfig = StoredRecord<CFConfigData>;

}  // namespace sdk::configuration
