#pragma once

// Product facts shown in the About window, the links and the menus.
namespace ProductInfo {
inline constexpr const char* name = "Вескора";
inline constexpr const char* version = "Версия 2.4";
inline constexpr const char* siteUrl = "https://veskora.ru";
inline constexpr const char* siteLabel = "veskora.ru";
inline constexpr const char* developerUrl = "https://veskora.ru/team";
inline constexpr const char* developerLabel = "Разработчики";
inline constexpr const char* supportMail = "mailto:support@veskora.ru";
inline constexpr const char* orderUrl = "https://veskora.ru/order";
inline constexpr const char* newsUrl = "https://veskora.ru/news";
inline constexpr const char* updateUrl = "https://veskora.ru/download";
} // namespace ProductInfo
