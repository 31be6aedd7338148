#pragma once
// Claims read from the stored access tokens, without checking their signatures: who is signed
// in, with which account, and until when. A token that cannot be read gives empty claims.

#include <string>
#include <tuple>

#include "base/timestamp.h"
#include "json/codec.h"

namespace sdk::configuration {

/// The accounts claim of an IAM token.
struct AccountsInfo {
  std::string AccountID;
  std::string QASAccountID;
  bool Valid = false;

  /// JSON members, in the order they are written.
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("bss", &AccountsInfo::AccountID),
                           json::M("qas", &AccountsInfo::QASAccountID),
                           json::M("valid", &AccountsInfo::Valid));
  }
};

/// The claims of an IAM access token.
struct IAMTokenInfo {
  std::string IAMID;
  std::string ID;
  std::string RealmID;
  std::string Identifier;
  std::string Firstname;
  std::string Lastname;
  std::string Fullname;
  std::string UserEmail;
  AccountsInfo Accounts;
  std::string Subject;
  std::string SubjectType;
  std::string Issuer;
  std::string GrantType;
  std::string Scope;
  /// From "exp" (seconds since the epoch), in local time; the zero time when absent.
  base::Timestamp Expiry;

  /// JSON members, in the order they are written.
  static constexpr auto JsonFields() {
    using I = IAMTokenInfo;
    return std::make_tuple(json::M("iam_id", &I::IAMID), json::M("id", &I::ID),
                           json::M("realmid", &I::RealmID), json::M("identifier", &I::Identifier),
                           json::M("given_name", &I::Firstname),
                           json::M("family_name", &I::Lastname), json::M("name", &I::Fullname),
                           json::M("email", &I::UserEmail), json::M("account", &I::Accounts),
                           json::M("sub", &I::Subject), json::M("sub_type", &I::SubjectType),
                           json::M("iss", &I::Issuer), json::M("grant_type", &I::GrantType),
                           json::M("scope", &I::Scope));
  }
};

/// The claims of a Cloud Foundry UAA access token.
struct UAATokenInfo {
  std::string Username;
  std::string Email;
  std::string UserGUID;
  /// From "exp" (seconds since the epoch), in local time; the zero time when absent.
  base::Timestamp Expiry;

  /// JSON members, in the order they are written.
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("user_name", &UAATokenInfo::Username),
                           json::M("email", &UAATokenInfo::Email),
                           json::M("user_id", &UAATokenInfo::UserGUID));
  }
};

/// The claims of a stored IAM token ("Bearer <jwt>" or a bare JWT); empty when unreadable.
IAMTokenInfo NewIAMTokenInfo(const std::string& token);
/// The claims of a stored UAA token; empty when unreadable.
UAATokenInfo NewUAATokenInfo(const std::string& token);

}  // namespace sdk::configuration
