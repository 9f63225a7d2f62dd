/*
 * Forwards reading and marking favourite chapters to the bridge.
 */
#include "favorite_chapter_repository.h"

#include "client_calls.h"

namespace tavrel::client::repositories {

QFuture<Result<List<ReferenceChapter>>> CoreFavoriteChapterRepository::favorites(
    const std::optional<CalendarDate>& at) {
  return bridge::favoriteChapters(at);
}

QFuture<Result<void>> CoreFavoriteChapterRepository::setFavorite(quint32 chapterId, bool favorite) {
  // The flag sets the state rather than toggling it, so false unmarks the chapter.
  return bridge::setChapterFavorite(chapterId, favorite);
}

}  // namespace tavrel::client::repositories
