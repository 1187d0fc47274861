<?php
// The peer of the web-host benchmark: the main page of a logged-in user as the
// extension's "qmmain" shows it, from the same rows: the session, the folder tree's
// generation, and the tree (PHP keeps nothing between requests, so it reads the
// tree each time) with the same access rule.
require __DIR__ . '/session.php';
$db->query("select A4 from QM__SESSION where A1 = '*tree'")->fetchColumn();
$tree = $db->query("select A2 from QM__ORGAN where A1 = 'QM__ORDER'")->fetchColumn();
if (is_resource($tree)) {
    $tree = stream_get_contents($tree);
}
$entries = [];
$index = [];
foreach (preg_split("/\r\n|\n|\r/", iconv('GBK', 'UTF-8', (string)$tree)) as $line) {
    if ($line === '') {
        continue;
    }
    $star = strpos($line, '*');
    $bar = strpos($line, '|');
    $slash = strpos($line, '/');
    $rights = substr($line, $star + 1);
    $split = strpos($rights, '|');
    $g = $split === false ? $rights : substr($rights, 0, $split);
    $r = $split === false ? $rights : substr($rights, $split + 1);
    $key = substr($line, $bar + 1, $star - $bar - 1);
    $index[$key] ??= count($entries);
    $entries[] = [(int)substr($line, 0, $slash), substr($line, $slash + 1, $bar - $slash - 1),
                  array_filter(explode(',', $g), 'strlen'), array_filter(explode(',', $r), 'strlen')];
}
$lowerGroups = array_map('strtolower', $groups);
$lowerRole = strtolower($role);
function granted($entries, $at, $lowerGroups, $lowerRole) {
    $wanted = -1;
    for ($i = $at; $i >= 0; --$i) {
        [$level, , $g, $r] = $entries[$i];
        if ($wanted < 0) {
            $wanted = $level;
        }
        if ($level != $wanted) {
            continue;
        }
        foreach ($g as $name) {
            if (in_array(strtolower($name), $lowerGroups, true)) {
                return true;
            }
        }
        foreach ($r as $name) {
            if (strtolower($name) === $lowerRole) {
                return true;
            }
        }
        if ($level <= 1) {
            return false;
        }
        --$wanted;
    }
    return false;
}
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
