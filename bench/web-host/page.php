<?php
// The peer of the web-host benchmark: the main page of a logged-in user as the
// extension's "qmmain" shows it, from the same rows: the session, the folder tree's
// generation, and the tree (PHP keeps nothing between requests, so it reads the
// tree each time) with the same access rule.
require __DIR__ . '/session.php';
require __DIR__ . '/tree.php';
$db->query("select A4 from QM__SESSION where A1 = '*tree'")->fetchColumn();
[$entries, $index] = read_folder_tree($db);
$lowerGroups = array_map('strtolower', $groups);
$lowerRole = strtolower($role);
$disks = '';
$folders = 0;
foreach ($entries as $i => $entry) {
    if (!granted($entries, $i, $lowerGroups, $lowerRole)) {
        continue;
    }
    if ($entry[0] == 1) {
        $disks .= '<li>' . htmlspecialchars($entry[1]) . "</li>\r\n";
    } else {
        ++$folders;
    }
}
$h = 'htmlspecialchars';
$body = "<table class=\"normal\" id=\"user\">\r\n<tr><td>用户：</td><td id=\"username\">{$h($user)}</td></tr>\r\n"
      . "<tr><td>角色：</td><td id=\"role\">{$h($role)}</td></tr>\r\n"
      . "<tr><td>用户组：</td><td id=\"groups\">{$h(implode(', ', $groups))}</td></tr>\r\n</table>\r\n"
      . ($disks === '' ? "<p id=\"disks\">没有可以打开的虚拟磁盘.</p>\r\n"
                       : "<p>可以打开的虚拟磁盘：</p>\r\n<ul id=\"disks\">\r\n$disks</ul>\r\n")
      . "<p id=\"folders\">可以打开的目录：$folders 个</p>\r\n";
$template = file_get_contents(__DIR__ . '/page.html');
echo strtr($template, ['{{title}}' => 'Quillmere Web', '{{page}}' => '首页', '{{body}}' => $body]);
