// The photo library's commands. Results typed `unknown` are refined as the screens are built.
import { command, type CommandTypes, type RequestObject } from "../frame/commands";

type Request = { request: RequestObject };

export const photoCommands = {
  photo_list: command<Request>("request"),
  photo_count: command<{ shared: boolean }>("shared"),
  photo_search: command<Request>("request"),
  photo_list_albums: command<Request>("request"),
  photo_create_album: command<{ name: string }>("name"),
  photo_rename_album: command<Request>("request"),
  photo_delete_album: command<{ id: number }>("id"),
  photo_add_to_album: command<Request>("request"),
  photo_remove_from_album: command<Request>("request"),
  photo_delete_items: command<Request>("request"),
  photo_get_info: command<Request>("request"),
  photo_set_rating: command<Request>("request"),
  photo_share_link: command<Request>("request"),
  photo_get_thumbnail: command<Request>("request"),
  photo_download_url: command<Request>("request"),
};

declare module "../frame/commands" {
  interface Commands extends CommandTypes<typeof photoCommands> {}
}
