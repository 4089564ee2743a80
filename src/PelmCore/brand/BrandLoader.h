#pragma once

#include "PelmCore/brand/BrandError.h"

#include <QString>

#include <optional>

class QIODevice;

namespace PelmCore {

class AppBundle;
struct BrandConfig;

// Puts the bundle's brand file in force. A build without one keeps the brand it has; a build whose
// file is present but unreadable or invalid must not run, and the caller stops on false.
class BrandLoader final {
public:
    BrandLoader() = delete;

    // Loads the running bundle's brand file, reporting a failure on standard error.
    static bool load();
    // The same for `bundle`, writing the failure line to `errors`.
    static bool load(const PelmCore::AppBundle &bundle, QIODevice &errors);

    // The first rule `brand` breaks when run from a bundle with `bundleIdentifier`, or nothing.
    static std::optional<BrandError> validate(const PelmCore::BrandConfig &brand,
                                              const std::optional<QString> &bundleIdentifier);

private:
    static std::optional<QString> brandURL(const PelmCore::AppBundle &bundle);
};

} // namespace PelmCore
