#pragma once

// The names under which the runner hands its platform services to the
// user interface. The interface finds the registry as a property of its QML
// engine and each service as a property of the registry, and calls them
// only through the meta-object system, so these texts are the whole
// contract between the two sides.
namespace tavrel::platform_services {

// The QML engine's dynamic property that holds the registry (a QObject*).
inline constexpr char kRegistryProperty[] = "tavrelPlatformServices";
// The QML engine's dynamic property that holds the command-line arguments
// after the program name (a QStringList).
inline constexpr char kArgumentsProperty[] = "tavrelArguments";

// The registry's properties, one QObject* per service, in registration order.
inline constexpr char kMdns[] = "mdns";
inline constexpr char kFileDialogs[] = "fileDialogs";
inline constexpr char kSecureStore[] = "secureStore";
inline constexpr char kShare[] = "share";
inline constexpr char kUrlOpener[] = "urlOpener";

// The kind of a secure-store failure, the `fault` of the store's
// `finished(request, error, value, fault)` answer.
inline constexpr int kSecureStoreOk = 0;
// The key holds nothing.
inline constexpr int kSecureStoreEntryMissing = 1;
// No store answers: none on the session, or one locked or refusing access.
inline constexpr int kSecureStoreUnavailable = 2;
inline constexpr int kSecureStoreOtherFault = 3;

// The registry's property with the desktop's colour scheme, "light" or
// "dark", for the application's "system" theme.
inline constexpr char kColorScheme[] = "colorScheme";

}  // namespace tavrel::platform_services
