#pragma once
// The plug-in's own failure conditions: one process-wide error value each, with its message in
// English (made once at process start and never re-translated). Callers may compare a received
// error with these values by identity (base::Error::Is).

#include "base/error.h"

namespace plugin::errors {

/// Builds every value through the plug-in's current translation function (start-up only).
/// The accessors below build them on first use if this was not called.
void Init();

const base::Error& ErrNotLoggedIn();
const base::Error& ErrResourceGroupRequired();
const base::Error& ErrCatalogNameRequired();
const base::Error& ErrPublicOrCatalogRequired();
const base::Error& ErrCatalogNotFound();
const base::Error& ErrCatalogAmbiguous();
const base::Error& ErrOfferingNotFound();
const base::Error& ErrOfferingAmbiguous();
const base::Error& ErrVersionLocatorRequired();
const base::Error& ErrDraftVersionOnly();
const base::Error& ErrPublishedVersionOnly();
const base::Error& ErrDeprecatedVersionOnly();
const base::Error& ErrNoPermissionCreateCatalog();
const base::Error& ErrNoPermissionDeleteCatalog();
const base::Error& ErrNoPermissionCreateWorkspace();
const base::Error& ErrNoPermissionPromote();
const base::Error& ErrOrvanePublishNotApproved();
const base::Error& ErrPublicPublishNotApproved();
const base::Error& ErrNoPermissionAccountFilter();
const base::Error& ErrAccountGroupNotFound();
const base::Error& ErrOfferingRequiredForFilter();
const base::Error& ErrPlanNotFound();
const base::Error& ErrOneSearchArgument();
const base::Error& ErrUnableToParseJSON();
const base::Error& ErrUnableToReadFile();
const base::Error& ErrInvalidInput();
const base::Error& ErrCreatingCSVFile();
const base::Error& ErrWritingFile();

}  // namespace plugin::errors
